// The least any game pays for a window drawn with SDL's OpenGL renderer on
// this machine: a 1080 x 1920 window, one textured quad drawn a few times,
// nothing of ours. tools/measure_windowed.sh --memory measures it as the view
// "Floor", so the game's own share of a scene's memory is the difference.
//   cloudhop_window_floor [SECONDS]   (stays open that long; default 60)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "cannot start video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1080, 1920, SDL_WINDOW_OPENGL);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "cannot open an OpenGL window: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<Uint32> pixels(256 * 256, 0xFF8FD3FFu);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
  SDL_UpdateTexture(texture, nullptr, pixels.data(), 256 * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  const SDL_Vertex quad[4] = {{{100, 100}, {255, 255, 255, 255}, {0, 0}},
                              {{900, 100}, {255, 255, 255, 200}, {1, 0}},
                              {{900, 900}, {255, 255, 255, 255}, {1, 1}},
                              {{100, 900}, {255, 255, 255, 255}, {0, 1}}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  const Uint32 end = SDL_GetTicks() + Uint32(seconds) * 1000;
  for (int frame = 0; SDL_GetTicks() < end; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event))
      if (event.type == SDL_QUIT) return 0;
    if (frame < 30) {
      SDL_SetRenderDrawColor(renderer, 216, 241, 255, 255);
      SDL_RenderClear(renderer);
      SDL_RenderGeometry(renderer, texture, quad, 4, indices, 6);
      SDL_RenderPresent(renderer);
    }
    SDL_Delay(50);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
