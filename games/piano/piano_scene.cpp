#include "games/piano/piano_scene.h"

#include <array>
#include <memory>

#include "games/piano/partitura.h"
#include "games/piano/piano_gloms_animator_trigger.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/texture.h"
#include "platform/tween/engine_tweens.h"
#include "platform/ui/ui.h"
#include "services/audio/button_on_click.h"
#include "services/audio/play_music_on_onable.h"
#include "services/behaviours/palette.h"
#include "services/behaviours/scene_builder.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"

namespace cloudhop {

using namespace scene_builder;

namespace {

constexpr int kCelebrationOrder = 10;

// Reference units (1080 x 1920). The stage holds the piano and the score
// between the top bar and the bottom margin.
constexpr float kTopBar = 330, kBottomMargin = 50;
constexpr float kBodyLeft = 14, kBodyRight = 490;    // the piano's body; the key tips end at its right edge
constexpr float kKeysLeft = 58, kKeysInset = 34;     // keys inside the body (left, top and bottom)
constexpr float kScoreLeft = 506, kScoreRight = 16;  // the score panel
constexpr float kNoteSpacing = 150;                  // the score strip's width
constexpr Vec2 kNoteSize{120, 180};
// The note head's centre in the note pictures (fractions from the bottom-left).
constexpr Vec2 kNoteHead{0, 0.19f};
constexpr float kBlackLength = 0.6f, kBlackThickness = 0.62f;  // of the white keys' length and pitch
constexpr float kKeyDelay = 0.25f;
constexpr float kKeyGap = 3;
// The sky is drawn from this far above the screen's top, so its sun sits in
// the top bar above the score on every screen shape.
constexpr float kSkyRaise = 180;
constexpr float kPlayButton = 210, kPlayMargin = 40;
constexpr float kGlomSize = 170, kGlomPitch = 180;

constexpr int kWhiteKeys = 15;
// Positions of the black keys among the white ones of an octave: after C, D, F, G, A.
constexpr std::array<bool, 7> kBlackAfter{true, true, false, true, true, true, false};

struct Art {
  std::shared_ptr<Texture> body, panel, white, black, play, stop, popper;
  std::vector<Sprite> notes;
  std::array<std::shared_ptr<Texture>, 5> gloms, glomsDancing;
  std::shared_ptr<const engine::AnimatorController> glomAnimator;
  engine::AudioClipPtr click, cheer, win;
  std::vector<engine::AudioClipPtr> keys;  // by key index
};

// ---- small building helpers ----

// ---- content behaviours ----

// Two fingers play two keys: every scene starts with one finger, the piano asks for all of them.
class TakeEveryFinger : public engine::Behaviour {
 protected:
  void Awake() override { engine::Input::SetMultiTouchEnabled(true); }
};

// The celebration's picture pops in and sways while the Gloms dance, among confetti.
class CelebrationPop : public engine::Behaviour {
 public:
  Handle<GameObject> picture;
  Handle<engine::ParticleSystem> confetti;

 protected:
  void OnEnable() override {
    if (confetti) PlayWithChildren(*confetti);
    if (!picture) return;
    PicturePop(picture->transform(),
               {.delay = 0.15f, .startRotation = -8, .swayDelay = 0.15f, .swaySeconds = 0.6f, .sways = 6});
  }
};

// ---- animations ----

// The Gloms breathe while they wait and, on "tocando", swap to their dancing
// picture and bounce for four seconds.
std::shared_ptr<const engine::AnimatorController> GlomAnimator() {
  using engine::Interpolation;
  auto idle = std::make_shared<AnimationClip>("Idle", 2.4f, true);
  idle->AddTrack(PropertyTrack::Scale("Body", {{0, {1, 1, 1}}, {1.2f, {1.04f, 0.96f, 1}}, {2.4f, {1, 1, 1}}},
                                      Interpolation::Smooth));
  idle->AddTrack(PropertyTrack::Rotation("Body", {{0, 0}, {2.4f, 0}}));
  idle->AddTrack(PropertyTrack::Active("Body/Stand", {{0, true}}));
  idle->AddTrack(PropertyTrack::Active("Body/Dance", {{0, false}}));

  constexpr float kDance = 4, kBeat = 0.5f;
  auto dance = std::make_shared<AnimationClip>("Tocando", kDance, false);
  std::vector<std::pair<float, Vec3>> bounce;
  std::vector<std::pair<float, float>> sway;
  for (int beat = 0; beat * kBeat < kDance; ++beat) {
    const float t = beat * kBeat;
    bounce.push_back({t, {1, 1, 1}});
    bounce.push_back({t + 0.12f, {1.14f, 0.86f, 1}});
    bounce.push_back({t + 0.28f, {0.9f, 1.14f, 1}});
    sway.push_back({t + 0.25f, beat % 2 ? -10.0f : 10.0f});
  }
  bounce.push_back({kDance, {1, 1, 1}});
  sway.insert(sway.begin(), {0, 0});
  sway.push_back({kDance, 0});
  dance->AddTrack(PropertyTrack::Scale("Body", bounce, Interpolation::Smooth));
  dance->AddTrack(PropertyTrack::Rotation("Body", sway, Interpolation::Smooth));
  dance->AddTrack(PropertyTrack::Active("Body/Stand", {{0, false}, {kDance, true}}));
  dance->AddTrack(PropertyTrack::Active("Body/Dance", {{0, true}, {kDance, false}}));

  auto controller = std::make_shared<engine::AnimatorController>();
  controller->AddState("Idle", idle);
  controller->AddState("Tocando", dance);
  controller->AddTrigger(Piano_GlomsAnimatorTrigger::kTrigger);
  controller->AddTransition(
      {.fromAnyState = true, .to = "Tocando", .conditions = {{Piano_GlomsAnimatorTrigger::kTrigger}}});
  controller->AddTransition({.from = "Tocando", .to = "Idle", .exitTime = 1.0f});
  controller->SetDefaultState("Idle");
  return controller;
}

Art LoadArt() {
  Art a;
  a.body = Texture::Load("piano/body_side");
  a.panel = Texture::Load("ui/panel");
  a.white = Texture::Load("piano/key_side_white");
  a.black = Texture::Load("piano/key_side_black");
  a.play = Texture::Load("ui/button_play");
  a.stop = Texture::Load("ui/button_stop");
  a.popper = Texture::Load("celebration/party_popper");
  for (int i = 0; i < 18; ++i) {
    std::string name = "piano/notes/note_" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    a.notes.push_back(Sprite::Load(name));
  }
  const char* colours[5] = {"coral", "violet", "teal", "sun", "blue"};
  for (int i = 0; i < 5; ++i) {
    a.gloms[i] = Texture::Load(std::string("piano/glom_") + colours[i]);
    a.glomsDancing[i] = Texture::Load(std::string("piano/glom_") + colours[i] + "_dance");
  }
  a.glomAnimator = GlomAnimator();
  a.click = engine::AudioClips::Load("sounds/click");
  a.cheer = engine::AudioClips::Load("sounds/cheer_1");
  a.win = engine::AudioClips::Load("sounds/win_1");
  for (const std::string& key : PianoKeyNames()) a.keys.push_back(engine::AudioClips::Load("sounds/piano/" + key));
  return a;
}

// ---- effects ----

// Confetti of every colour thrown up from the middle of the screen, falling back down.
engine::ParticleSystem* Confetti(GameObject* parent) {
  GameObject* holder = Placed("Confetti", parent, {0.5f, 0.5f}, {0, 120}, {10, 10});
  ParticleLook look{.pictures = {std::begin(kConfettiPictures), std::end(kConfettiPictures)},
                    .burst = 15,  // six colours: as many pieces as before
                    .lifetime = {2.4f, 3.2f},
                    .speed = {1100, 1900},
                    .size = {34, 60},
                    .gravity = 1500,
                    .radius = 60,
                    .angle = 38};
  return AddParticles(holder, "Pieces", look, kCelebrationOrder);
}

// ---- the scene's parts ----

struct KeyPlace {
  bool black;
  int white;  // white keys below it (a black key sits on the line above white key `white - 1`)
};

std::vector<KeyPlace> KeyLayout() {
  std::vector<KeyPlace> keys;
  for (int w = 0; w < kWhiteKeys; ++w) {
    keys.push_back({false, w});
    if (w + 1 < kWhiteKeys && kBlackAfter[w % 7]) keys.push_back({true, w + 1});
  }
  return keys;
}

GameObject* MakeGlom(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, float size, int colour,
                     const Art& art) {
  GameObject* glom = Placed(name, parent, anchor, pos, {size, size});
  GameObject* body = Stretched("Body", glom);
  Rt(body).SetPivot({0.5f, 0.06f});
  Picture(Stretched("Stand", body), art.gloms[colour]);
  GameObject* dancing = Stretched("Dance", body);
  Picture(dancing, art.glomsDancing[colour]);
  dancing->SetActive(false);
  glom->AddComponent<engine::Animator>(engine::AnimatorSettings{.controller = art.glomAnimator});
  return glom;
}

struct Keyboard {
  GameObject* keys = nullptr;
  std::vector<Handle<Tecla>> teclas;
};

Keyboard MakeKeyboard(GameObject* stage, const Art& art) {
  GameObject* body = Stretched("Body", stage, {0, 0}, {0, 1}, {kBodyLeft, 0}, {-kBodyRight, 0});
  Sliced(body, art.body, 72, 0.75f);
  Keyboard k;
  k.keys = Stretched("Keys", stage, {0, 0}, {0, 1}, {kKeysLeft, kKeysInset}, {-kBodyRight, kKeysInset});
  const std::vector<KeyPlace> layout = KeyLayout();
  const std::vector<std::string> names = PianoKeyNames();
  k.teclas.resize(layout.size());
  // White keys first, so the black ones draw (and take touches) over them.
  for (bool black : {false, true}) {
    for (size_t i = 0; i < layout.size(); ++i) {
      const KeyPlace& place = layout[i];
      if (place.black != black) continue;
      GameObject* key;
      if (!black) {
        const float lo = place.white / float(kWhiteKeys), hi = (place.white + 1) / float(kWhiteKeys);
        key = Stretched(names[i], k.keys, {0, lo}, {1, hi}, {0, kKeyGap}, {0, kKeyGap});
      } else {
        const float line = place.white / float(kWhiteKeys), half = kBlackThickness / (2 * kWhiteKeys);
        key = Stretched(names[i], k.keys, {0, line - half}, {kBlackLength, line + half});
      }
      // A key's position is its tip, where the notes arrive.
      Rt(key).SetPivot({1, 0.5f});
      auto* image = key->AddComponent<Image>(black ? art.black : art.white);
      TeclaSettings s{.image = image,
                      .audioClip = art.keys[i],
                      .delay = kKeyDelay,
                      .notaIdx = static_cast<int>(i),
                      .keyPressedColor = kSun};
      k.teclas[i] = key->AddComponent<TeclaPiano>(s, TeclaPianoSettings{.highlightColor = kBlue});
    }
  }
  return k;
}

struct Score {
  GameObject* strip = nullptr;
};

Score MakeScore(GameObject* stage, const Art& art) {
  GameObject* panel = Stretched("ScorePanel", stage, {0, 0}, {1, 1}, {kScoreLeft, 0}, {kScoreRight, 0});
  Sliced(panel, art.panel, 80, 0.6f);
  // Every other white key's lane is tinted, so a note reads as level with its key.
  GameObject* lanes =
      Stretched("Lanes", stage, {0, 0}, {1, 1}, {kScoreLeft + 14, kKeysInset}, {kScoreRight + 14, kKeysInset});
  for (int w = 0; w < kWhiteKeys; w += 2)
    Picture(Stretched("Lane", lanes, {0, w / float(kWhiteKeys)}, {1, (w + 1) / float(kWhiteKeys)}), nullptr,
            Color(kSkyLight.r, kSkyLight.g, kSkyLight.b, 0.75f), false);

  // Notes show right of the key tips; high notes' stems may reach into the top bar.
  GameObject* viewport = Stretched("Viewport", stage, {0, 0}, {1, 1}, {kBodyRight, 0}, {kScoreRight + 8, -110});
  viewport->AddComponent<engine::RectMask2D>();
  // The play line lies inside the score panel, level with its lanes.
  const float lineLeft = kScoreLeft + 14 - kBodyRight;
  Picture(
      Stretched("PlayLine", viewport, {0, 0}, {0, 1}, {lineLeft, kKeysInset}, {-kNoteSize.x - 20, 110 + kKeysInset}),
      nullptr, Color(kSun.r, kSun.g, kSun.b, 0.3f), false);
  Score s;
  s.strip = Ui("Partitura", viewport);
  RectTransform& strip = Rt(s.strip);
  strip.SetAnchors({0.5f, 0}, {0.5f, 1});
  strip.SetPivot({0, 0.5f});
  strip.SetSizeDelta({kNoteSpacing, 0});
  strip.SetAnchoredPosition({0, 0});
  return s;
}

GameObject* MakeNota(GameObject* strip, const Art& art) {
  GameObject* o = Ui("Nota", strip);
  RectTransform& rt = Rt(o);
  rt.SetAnchors({0, 0.5f}, {0, 0.5f});
  rt.SetPivot(kNoteHead);
  rt.SetSizeDelta(kNoteSize);
  Image* image = Picture(o, art.notes.empty() ? nullptr : art.notes.front().texture);
  o->AddComponent<NotaMusical>(NotaMusicalSettings{.rect = &rt, .image = image});
  return o;
}

struct SongBar {
  GameObject *start = nullptr, *stop = nullptr;
  std::vector<Handle<engine::Animator>> gloms;
};

SongBar MakeTopBar(GameObject* canvas, const Art& art) {
  SongBar bar;
  GameObject* top = Stretched("TopBar", canvas, {0, 1}, {1, 1}, {0, -kTopBar}, {0, 0});
  const float corner = kPlayMargin + kPlayButton / 2;
  bar.start = Placed("StartSongButton", top, {1, 1}, {-corner, -corner}, {kPlayButton, kPlayButton});
  bar.stop = Placed("StopSongButton", top, {1, 1}, {-corner, -corner}, {kPlayButton, kPlayButton});
  // The Gloms stand in the middle of the room between Home and the play button.
  GameObject* stand =
      Stretched("Gloms", top, {0, 0}, {1, 1}, {kTopBarMargin + kTopBarButton, 0}, {kPlayMargin + kPlayButton, 0});
  for (int i = 0; i < 3; ++i) {
    GameObject* glom =
        MakeGlom(stand, "Glom" + std::to_string(i), {0.5f, 0}, {kGlomPitch * (i - 1), 115}, kGlomSize, i * 2 % 5, art);
    bar.gloms.emplace_back(glom->GetComponent<engine::Animator>());
  }
  return bar;
}

GameObject* MakeCelebration(GameObject* canvas, std::vector<Handle<engine::Animator>>& gloms, const Art& art) {
  GameObject* layer = Stretched("Celebration", canvas);
  AddNestedCanvas(layer, kCelebrationOrder);
  layer->AddComponent<engine::CanvasGroup>(0.0f);
  // The piano rests while the Gloms celebrate: the layer takes every touch.
  layer->AddComponent<Image>(nullptr, Color(kInk.r, kInk.g, kInk.b, 0.42f))->raycastTarget = true;
  GameObject* picture = Placed("Picture", layer, {0.5f, 0.5f}, {50, 430}, {500, 500});
  Picture(picture, art.popper);
  auto* pop = layer->AddComponent<CelebrationPop>();
  pop->picture = picture;
  for (int i = 0; i < 5; ++i) {
    GameObject* glom =
        MakeGlom(layer, "Glom" + std::to_string(i), {0.5f, 0.5f}, {-410.0f + 205 * i, -160}, 220, i, art);
    gloms.emplace_back(glom->GetComponent<engine::Animator>());
  }
  pop->confetti = Confetti(layer);
  layer->AddComponent<PlayMusicOnOnable>(art.cheer);
  layer->AddComponent<PlayMusicOnOnable>(art.win);
  layer->AddComponent<Piano_GlomsAnimatorTrigger>(Piano_GlomsAnimatorTriggerSettings{._animators = gloms});
  layer->SetActive(false);
  return layer;
}

}  // namespace

std::vector<std::string> PianoKeyNames() {
  static const char* kNames[12] = {"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"};
  std::vector<std::string> names;
  for (int octave = 4; octave <= 5; ++octave)
    for (const char* n : kNames) names.push_back(n + std::to_string(octave));
  names.push_back("C6");
  return names;
}

const std::vector<PianoSong>& PianoSongs() {
  static const std::vector<PianoSong> songs = {
      {"songs/twinkle_notes", "songs/twinkle_durations"},
      {"songs/mary_notes", "songs/mary_durations"},
      {"songs/frere_jacques_notes", "songs/frere_jacques_durations"},
      {"songs/row_your_boat_notes", "songs/row_your_boat_durations"},
      {"songs/london_bridge_notes", "songs/london_bridge_durations"},
      {"songs/old_macdonald_notes", "songs/old_macdonald_durations"},
      {"songs/ode_to_joy_notes", "songs/ode_to_joy_durations"},
      {"songs/jingle_bells_notes", "songs/jingle_bells_durations"},
  };
  return songs;
}

void BuildPianoScene(engine::Engine& e, const MinigameRow&) {
  EnsureSceneSystems(e);
  engine::BuildScope build(e);
  auto art = std::make_shared<const Art>(LoadArt());

  GameObject* canvas = &RootCanvas(e)->gameObject();
  SkyBackdrop(canvas, {0.5f, 0}, {}, {0, -kSkyRaise});

  GameObject* stage = Stretched("Stage", canvas, {0, 0}, {1, 1}, {0, kBottomMargin}, {0, kTopBar});
  Score score = MakeScore(stage, *art);
  Keyboard keyboard = MakeKeyboard(stage, *art);
  SongBar bar = MakeTopBar(canvas, *art);

  BuildParticlesLayer(e);

  std::vector<Handle<engine::Animator>> gloms = bar.gloms;
  GameObject* celebration = MakeCelebration(canvas, gloms, *art);

  PartituraSettings s;
  for (const PianoSong& song : PianoSongs()) {
    s.notasAssets.push_back(TextAsset::Load(song.notes));
    s.durationAssets.push_back(TextAsset::Load(song.durations));
  }
  s.durationSprites = art->notes;
  s.notaMusical = [art](GameObject* parent) { return MakeNota(parent, *art); };
  s.teclas = keyboard.teclas;
  s.notas = PianoKeyNames();
  s.notasSongHolder = &Rt(score.strip);
  s._startSongButton = bar.start;
  s._stopSongButton = bar.stop;
  s._celebrationCanvasGroup = celebration->GetComponent<engine::CanvasGroup>();
  s._buttonSound = art->click;
  GameObject* pianoObject = e.CreateObject("Piano");
  pianoObject->AddComponent<TakeEveryFinger>();
  auto* piano = pianoObject->AddComponent<Partitura>(std::move(s));

  Handle<Partitura> target = piano;
  RoundButton(bar.start, art->play)->onClick.Add([target] {
    if (target) target->StartSong();
  });
  RoundButton(bar.stop, art->stop)->onClick.Add([target] {
    if (target) target->StopSongButtonPressed();
  });
  for (GameObject* b : {bar.start, bar.stop}) b->AddComponent<ButtonPlayClip>(art->click);
  bar.stop->SetActive(false);
  AddTopBar(canvas, [target] {
    if (target) target->GoToMainMenu();
  });
}

}  // namespace cloudhop
