// Headless pictures of the plane game:
//   plane_operations_shot OUT.png [announce|play|wrong|win|tutorial] [WIDTHxHEIGHT] [SECONDS] [SEED] [LANG]
// "announce" catches the panel as it says the target; "play" flies the plane
// under the lowest balloon after SECONDS; "wrong" flies it into a wrong
// balloon; "win" shows the celebration of a won turn. LANG is "EN" ... "LAT".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/plane_operations/plane_operations_scene.h"
#include "games/plane_operations/po_game_manager.h"
#include "games/plane_operations/po_piece.h"
#include "platform/prefs/prefs.h"
#include "services/minigame/shot.h"
#include "services/texts/game_texts_container.h"

namespace {

using cloudhop::PO_GameManager;

// The lowest balloon still above the plane that carries (or does not carry) the target.
engine::GameObject* NextBalloon(PO_GameManager& m, bool right) {
  engine::GameObject* best = nullptr;
  const float planeY = m.targetTrigger ? m.targetTrigger->transform().position().y : -5;
  for (const auto& h : m.balloons()) {
    auto* piece = h ? h->GetComponent<cloudhop::PO_Piece>() : nullptr;
    if (!piece || !m.target || (piece->value == m.target->caracter) != right) continue;
    const float y = h->transform().position().y;
    if (y < planeY) continue;
    if (!best || y < best->transform().position().y) best = h.get();
  }
  return best;
}

// Puts the plane a little under the balloon, as a finger would.
void FlyUnder(PO_GameManager& m, engine::GameObject& balloon, float below) {
  if (!m.targetTrigger) return;
  engine::Transform& plane = m.targetTrigger->transform();
  const engine::Vec3 at = balloon.transform().position();
  plane.SetPosition({at.x, at.y - below, plane.position().z});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: plane_operations_shot OUT.png [announce|play|wrong|win|tutorial] [WIDTHxHEIGHT] [SECONDS] "
                 "[SEED] [LANG]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "play";
  int width = 540, height = 960;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "plane_operations_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const float seconds = argc > 4 ? std::strtof(argv[4], nullptr) : 8;
  const uint64_t seed = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1;
  const auto language = cloudhop::ParseLanguageName(argc > 6 ? argv[6] : "EN");
  if (!language) {
    std::fprintf(stderr, "plane_operations_shot: unknown language \"%s\"\n", argv[6]);
    return 2;
  }

  cloudhop::minigame::ShotWorld shot("plane_operations_shot", width, height, seed);
  if (!shot.ok()) return 1;
  engine::Prefs::SetInt(PO_GameManager::PP_TUT, mode == "tutorial" ? 0 : 1);
  engine::GameObject* texts = shot.engine().CreateObject("Texts");
  shot.engine().DontDestroyOnLoad(texts);
  texts->AddComponent<cloudhop::GameTextsContainer>()->language_ = *language;
  shot.Open(cloudhop::kPlaneOperationsRow);
  shot.Seconds(0.1f);
  PO_GameManager* m = PO_GameManager::Instance();
  if (!m || mode == "announce" || mode == "tutorial") {
    shot.Seconds(mode == "announce" ? 1.2f : seconds);
    return shot.Save(argv[1]) ? 0 : 1;
  }
  if (mode == "win") {
    shot.Seconds(4);
    while (!m->win) m->Correct();
    shot.Seconds(2.2f);
    return shot.Save(argv[1]) ? 0 : 1;
  }
  const bool right = mode != "wrong";
  for (float t = 0; t < seconds; t += 0.1f) {
    if (!right && m->failEffect && m->failEffect->activeSelf()) break;  // just after the bump
    if (!right && m->changeLetterPanelCanvasGroup && m->changeLetterPanelCanvasGroup->gameObject().activeSelf()) {
      shot.Seconds(0.1f);  // a wrong balloon once the announcement has gone
      continue;
    }
    if (engine::GameObject* b = NextBalloon(*m, right)) FlyUnder(*m, *b, right ? 1.6f : 0.3f);
    shot.Seconds(0.1f);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
