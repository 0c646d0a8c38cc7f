// The ready-made layers: every picture, sound and text they name is content
// the game ships, and they work as a player meets them.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/audio/audio_source.h"
#include "platform/resources/resources.h"
#include "services/celebration/celebration_content.h"
#include "services/celebration/celebration_effects.h"
#include "services/celebration/tests/celebration_test_util.h"
#include "services/texts/game_texts_container.h"

namespace cloudhop {
namespace {

using testing::Frames;
namespace fs = std::filesystem;

// Returns the first tab-separated column of each entry. Blank lines and lines starting with # are
// skipped, and the first line left after that is the column header, which is dropped. A file that
// cannot be opened gives an empty list.
std::vector<std::string> ManifestNames(const std::string& manifest) {
  std::ifstream in(std::string(CLOUDHOP_SOURCE_DIR) + "/assets/manifest/" + manifest);
  std::vector<std::string> names;
  bool header = true;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // A line without a tab is taken whole, because find() then returns npos.
    const std::string name = line.substr(0, line.find('\t'));
    // exchange() returns the old flag, so it is true for the header line alone and false for the
    // lines after it.
    if (!std::exchange(header, false)) names.push_back(name);
  }
  return names;
}

void WritePng(const fs::path& file) {
  // Names may contain folders, as in "menu/button_Piano", and saving does not create them.
  fs::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

// 0.05 s of a steady level: easy to tell from the silent stand-in of a missing sound.
void WriteWav(const fs::path& file) {
  fs::create_directories(file.parent_path());
  const uint32_t rate = 48000, samples = 2400;
  std::ofstream out(file, std::ios::binary);
  // Writes the bytes in the host's order. WAV fields are little-endian, so this helper needs a
  // little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk and
  // 8 for the data header make 36, plus 4800 of samples, 4836 in all.
  u32(36 + samples * 2);
  out << "WAVEfmt ";
  // A 16-byte format chunk: PCM, one channel, 48000 samples/s, 96000 bytes/s, 2 bytes per frame,
  // 16 bits per sample.
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  out << "data";
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) u16(12000);
}

// An asset root that holds exactly what the manifests list, and the real text table.
class ShippedContent : public testing::LayerWorld {
 protected:
  ShippedContent() {
    // The process id keeps test programs that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("cloudhop_content_" + std::to_string(::getpid()));
    // Clears what a run that ended early may have left under the same id, since a stray file could
    // hide a missing manifest entry.
    fs::remove_all(root_);
    for (const std::string& name : ManifestNames("pictures.tsv")) WritePng(root_ / (name + ".png"));
    for (const std::string& name : ManifestNames("sounds.tsv")) WriteWav(root_ / "sounds" / (name + ".wav"));
    fs::copy_file(std::string(CLOUDHOP_SOURCE_DIR) + "/assets/texts/Texts.csv", root_ / "Texts.csv");
    engine::Resources::SetRoot(root_);
    // Clips loaded by an earlier test must not be served in place of those under the new root.
    engine::AudioClips::ClearCache();
    engine().CreateObject("Texts")->AddComponent<GameTextsContainer>();
  }
  // The root is reset and the clips dropped before the folder is deleted, so later tests do not
  // look in a folder that is gone.
  ~ShippedContent() override {
    engine::Resources::SetRoot({});
    engine::AudioClips::ClearCache();
    fs::remove_all(root_);
  }

  // A failed ASSERT leaves only this helper; the calling test goes on with its next check.
  static void ExpectShipped(const engine::AudioClipPtr& clip, const std::string& what) {
    ASSERT_TRUE(clip) << what;
    const bool heard = std::any_of(clip->samples().begin(), clip->samples().end(), [](float v) { return v != 0; });
    EXPECT_TRUE(heard) << what << " names a sound the game does not ship";
  }
  // Every picture and text label at or below `root`.
  void ExpectShippedPicturesAndTexts(engine::GameObject& root, const std::string& what) {
    for (engine::Image* image : root.GetComponentsInChildren<engine::Image>(true)) {
      // An image may have no texture, as a plain coloured layer does. Particle effects get no such
      // allowance below.
      if (image->texture) {
        EXPECT_FALSE(image->texture->isPlaceholder()) << what << ": " << image->gameObject().name();
      }
    }
    for (engine::ParticleSystem* ps : root.GetComponentsInChildren<engine::ParticleSystem>(true)) {
      ASSERT_TRUE(ps->settings.texture) << what;
      EXPECT_FALSE(ps->settings.texture->isPlaceholder()) << what << ": " << ps->gameObject().name();
      EXPECT_FALSE(ps->settings.playOnAwake) << what << ": effects wait for their moment";
    }
    for (engine::Text* label : root.GetComponentsInChildren<engine::Text>(true)) {
      EXPECT_EQ(label->text.find("Key Not Found"), std::string::npos) << what << ": " << label->text;
      EXPECT_EQ(label->text.find("NoTextFound"), std::string::npos) << what;
    }
  }

  fs::path root_;
};

TEST_F(ShippedContent, CelebrationAnimationsTravelAndFadeWithParticles) {
  CelebrationManager* manager = BuildCelebrationLayer(engine());
  ASSERT_GE(manager->animationTemplates.size(), 4u);
  // Loops over pointers to the three members, so no clip handle is copied into the list.
  for (const auto* clip : {&manager->yeah_clip, &manager->aplausos_clip, &manager->baloon_explota})
    ExpectShipped(*clip, "a celebration sound");
  ASSERT_EQ(manager->win_clips.size(), 3u);
  for (const auto& clip : manager->win_clips) ExpectShipped(clip, "a win jingle");
  // Each template is built and played directly, without the manager, so all of them are covered
  // and not just a random one.
  for (size_t i = 0; i < manager->animationTemplates.size(); ++i) {
    const std::string what = "animation " + std::to_string(i);
    engine::GameObject* copy = engine::Instantiate(manager->animationTemplates[i], &manager->gameObject());
    auto* animation = copy->GetComponent<CelebrationAnimation>();
    ASSERT_NE(animation, nullptr) << what;
    ASSERT_TRUE(animation->_image) << what;
    ASSERT_TRUE(animation->_particles) << what;
    // Read before PlayAnimation(), which sets the picture moving.
    const engine::Vec3 start = animation->_image->transform().localPosition();
    EXPECT_GT(engine::Vec3::Distance(start, animation->_endImageLocalPos), 300) << what << " travels";
    // 5.5 s is appear 1.5 + stay 3 + disappear 1; the full-length test below depends on this sum.
    EXPECT_FLOAT_EQ(animation->PlayAnimation(1), 5.5f) << what;
    // With the default 0.7 s delay, the effects have had about 0.8 s to emit by now.
    Step(Frames(1.5));
    int particles = 0;
    for (auto* ps : copy->GetComponentsInChildren<engine::ParticleSystem>()) particles += ps->particleCount();
    EXPECT_GT(particles, 10) << what << " shows particles";
    ExpectShippedPicturesAndTexts(*copy, what);
    // Removed at once, so the final check of the layer looks at its own pictures and not at
    // leftover copies.
    engine().DestroyImmediate(copy);
  }
  ExpectShippedPicturesAndTexts(manager->gameObject(), "celebration layer");
}

TEST_F(ShippedContent, FullCelebrationRunsOnTopOfTheGame) {
  CelebrationManager* manager = BuildCelebrationLayer(engine());
  Step();
  const engine::RoutineHandle run = manager->PlayCelebrationAnimation();
  manager->PlayCelebrationSounds();
  EXPECT_EQ(SoundsPlaying(), 3) << "cheer, applause and a win jingle";
  // 437 frames: the flag turns false at 435 and the handle reads done at 436, so one frame is
  // spare.
  Step(Frames(7.25) + 2);
  EXPECT_TRUE(run.done());
  EXPECT_EQ(manager->transform().childCount(), 1) << "only the dimming layer is left";
}

TEST_F(ShippedContent, BalloonsRiseAndPopWhenTouched) {
  BuildCelebrationLayer(engine());
  engine::GameObject* board = FullScreen("Board", Canvas("Game", 10));
  ReleaseBalloons(board, 5, 10);
  ASSERT_EQ(board->transform().childCount(), 5);
  Step();
  ExpectShippedPicturesAndTexts(*board, "balloons");
  auto* balloon = board->transform().GetChild(0)->gameObject().GetComponent<Baloon>();
  // Taken after a first frame has run, so the rise is measured from where the balloon is actually
  // shown.
  const float startY = balloon->transform().position().y;
  Step(Frames(2.5));
  // More than 500 units in 2.5 s, an average above 200 per second.
  EXPECT_GT(balloon->transform().position().y, startY + 500) << "a child sees it rise within seconds";
  // The position is read again here because the balloon has moved since the start.
  engine::testing::Tap(engine(), balloon->transform().position().xy());
  EXPECT_TRUE(balloon->popped());
  EXPECT_EQ(SoundNames().back(), "balloon_pop");
}

TEST_F(ShippedContent, RoundCompleteEffectsAndBurstsUseShippedPictures) {
  ParticlesManager* manager = BuildParticlesLayer(engine());
  Step();
  manager->EmitRoundCompleteStars();
  manager->EmitRoundCompleteShines();
  manager->EmitBurstAt({300, 300, 0});
  manager->EmitSecondaryBurstAt({600, 600, 0});
  Step(Frames(0.3));
  EXPECT_GT(manager->_roundCompleteStarsPS->particleCount(), 0);
  // at() throws when the pool is empty, so a burst that built no effect fails the test instead of
  // reading past the end.
  EXPECT_GT(manager->burstPool().at(0)->particleCount(), 0);
  EXPECT_GT(manager->secondaryBurstPool().at(0)->particleCount(), 0);
  ExpectShippedPicturesAndTexts(manager->gameObject(), "particles layer");
}

TEST_F(ShippedContent, ConfettiPoppersThrowShippedConfettiFromBothCornersEachTimeShown) {
  engine::GameObject* screen = FullScreen("Screen", Canvas("Effects", 12));
  engine::GameObject* confetti = ConfettiPoppers(screen, 12);
  Step();
  EXPECT_FALSE(confetti->activeSelf()) << "built hidden";
  // Runs twice because the poppers must fire again on a later showing, not only on the first.
  for (int show = 0; show < 2; ++show) {
    // Changes nothing on the first pass, as the object is built hidden. On the second it hides the
    // poppers, so that the next line really shows them again.
    confetti->SetActive(false);
    confetti->SetActive(true);
    Step(Frames(0.3));
    for (const char* corner : {"Left", "Right"}) {
      auto* pieces = confetti->transform().Find(corner)->gameObject().GetComponentInChildren<engine::ParticleSystem>();
      ASSERT_NE(pieces, nullptr) << corner;
      EXPECT_GT(pieces->particleCount(), 0) << corner << ", show " << show;
    }
  }
  for (engine::ParticleSystem* ps : confetti->GetComponentsInChildren<engine::ParticleSystem>(true)) {
    ASSERT_TRUE(ps->settings.texture);
    EXPECT_FALSE(ps->settings.texture->isPlaceholder()) << ps->gameObject().name();
  }
}

TEST_F(ShippedContent, TutorialPanelShowsItsTextsAndItsPlayButtonCloses) {
  TutorialManager* tutorial =
      BuildTutorialPanel(engine(), {.textCode = "TUTORIAL_PIANO", .picture = Sprite::Load("menu/button_Piano")});
  // 68 frames, to get past the opening before the panel is examined.
  Step(Frames(1.1) + 2);
  ASSERT_TRUE(tutorial->TutorialIsOpen());
  ExpectShippedPicturesAndTexts(tutorial->gameObject(), "tutorial");
  engine::GameObject* play = engine().Find("TutorialLayer/Tutorial/Panel/Play");
  // A changed object path stops the test here, before the pointer is used for the tap.
  ASSERT_NE(play, nullptr);
  engine::testing::Tap(engine(), play->transform().position().xy());
  Step(Frames(0.5) + 1);
  EXPECT_FALSE(tutorial->TutorialIsOpen()) << "the play button closes it";
}

TEST_F(ShippedContent, DefaultIntroWalksItsCharactersInAndEnds) {
  GameIntroManager* intro = BuildIntro(engine(), DefaultIntro());
  ExpectShippedPicturesAndTexts(intro->gameObject(), "intro");
  ExpectShipped(intro->_introMusic, "the intro jingle");
  ASSERT_GE(intro->_characterPaths.size(), 3u);
  // Late enough for every walk to be over, but before the layer is expected to be gone.
  Step(Frames(6));
  for (const auto& path : intro->_characterPaths) {
    const engine::Vec3 at = path->transform().localPosition();
    // Compared exactly: a character has to stand on its last point, not merely near it.
    EXPECT_EQ(at, path->points.back()) << "each character reached the end of its path";
    // 540 and 960 are half the width and height of a 1080 x 1920 canvas, with positions counted
    // from its centre.
    EXPECT_LT(std::abs(at.x), 540) << "on screen";
    EXPECT_LT(std::abs(at.y), 960);
  }
  // Eight seconds in all, enough for the fade too. IntroFinished() turns true as the fade starts,
  // while the object goes inactive only at its end.
  Step(Frames(2));
  EXPECT_TRUE(intro->IntroFinished());
  EXPECT_FALSE(intro->gameObject().activeSelf());
}

}  // namespace
}  // namespace cloudhop
