// Headless pictures of air hockey:
//   air_hockey_shot OUT.png [play|drag|goal|victory|defeat|tutorial] [WIDTHxHEIGHT] [SEED]
// "play" is a rally after a serve; "drag" holds the child's mallet up the
// rink; "goal" shows the banner of the child's goal; "victory" and "defeat"
// the panels after the fifth goal; "tutorial" the first visit's panel.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "games/air_hockey/ah_game_manager.h"
#include "games/air_hockey/ah_players.h"
#include "games/air_hockey/ah_puck.h"
#include "games/air_hockey/air_hockey_scene.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "services/minigame/shot.h"

namespace {

using cloudhop::AirHockey_GameManager;

engine::Vec2 Screen(engine::Vec2 world) { return engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}); }

// The mallets stepped aside and the puck sent into a goal: up into the dog's goal when the child scores.
void Goal(cloudhop::minigame::ShotWorld& shot, AirHockey_GameManager& m, bool childScores) {
  cloudhop::AirHockey_Puck* puck = m.puck.get();
  if (!puck || !puck->rb || !m.player_1 || !m.player_2) return;
  if (auto* dog = m.player_2->GetComponent<cloudhop::AirHockey_AiScript>()) dog->canControl = false;
  for (engine::GameObject* mallet : {m.player_1.get(), m.player_2.get()})
    if (auto* body = mallet->GetComponent<engine::Rigidbody2D>())
      body->SetPose({-1.5f, body->position().y > 0 ? 2.0f : -2.0f}, 0);
  puck->rb->SetPose({0.3f, childScores ? 2.0f : -2.0f}, 0);
  puck->rb->SetVelocity({0, childScores ? 9.0f : -9.0f});
  shot.Seconds(0.5f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: air_hockey_shot OUT.png [play|drag|goal|victory|defeat|tutorial] [WIDTHxHEIGHT] [SEED]\n");
    return 2;
  }
  const std::string mode = argc > 2 ? argv[2] : "play";
  int width = 1080, height = 1920;
  if (argc > 3 && std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "air_hockey_shot: bad size \"%s\"\n", argv[3]);
    return 2;
  }
  const uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1;

  cloudhop::minigame::ShotWorld shot("air_hockey_shot", width, height, seed);
  if (!shot.ok()) return 1;
  if (mode != "tutorial") engine::Prefs::SetInt("AirHockey_Tutorial_Shown", 1);
  shot.Open(cloudhop::kAirHockeyRow);
  shot.Seconds(mode == "tutorial" ? 3.0f : 0.2f);
  AirHockey_GameManager* m = AirHockey_GameManager::Instance();
  auto* score = shot.engine().FindObjectOfType<cloudhop::AirHockey_Score>();
  if (m && score && mode == "play") {
    shot.Seconds(1.8f);
    if (m->puck && m->puck->rb) m->puck->rb->SetVelocity({3.5f, 6.5f});
    shot.Seconds(0.9f);
  } else if (m && mode == "drag") {
    auto* child = m->player_1 ? m->player_1->GetComponent<cloudhop::AirHockey_PlayerMovement>() : nullptr;
    if (child) {
      const engine::Vec2 from = child->transform().position().xy(), to{-1.0f, -0.9f};
      shot.input().InjectTouch(0, Screen(from), engine::TouchPhase::Began);
      shot.Seconds(0.05f);
      for (int i = 1; i <= 20; ++i) {
        shot.input().InjectTouch(0, Screen(from + (to - from) * (i / 20.0f)), engine::TouchPhase::Moved);
        shot.Seconds(0.02f);
      }
      shot.Seconds(0.3f);
    }
  } else if (m && score && mode == "goal") {
    score->player2_ScoreCount = 2;
    Goal(shot, *m, true);
    shot.Seconds(0.1f);
  } else if (m && score && (mode == "victory" || mode == "defeat")) {
    score->player1_Score = mode == "victory" ? 4 : 2;
    score->player2_ScoreCount = mode == "victory" ? 3 : 4;
    Goal(shot, *m, mode == "victory");
    shot.Seconds(4.0f);
  }
  return shot.Save(argv[1]) ? 0 : 1;
}
