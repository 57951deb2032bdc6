// The SDL back end itself: its software drawing against SDL's own software
// renderer, drawing only what changed, pictures decoded on demand, broken
// asset files, touch fingers and a machine without a display.
#include <gtest/gtest.h>
#include <SDL_image.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "board/effects.h"
#include "board/game.h"
#include "platform/headless.h"
#include "platform/sdl_soft.h"
#include "tests/boards.h"
#include "tests/sdl_play.h"

using testing_support::AssetCopy;
using testing_support::assetDir;
using testing_support::Board;
using testing_support::quietBoard;
using testing_support::SdlPlay;
using testing_support::TempDir;

namespace {

void useOffscreenDrivers() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
}

// A picture of the game, as the back end keeps it (ARGB with alpha).
SDL_Surface* loadArgb(const std::string& sprite) {
  SDL_Surface* raw = IMG_Load((assetDir() + "/sprites/" + sprite + ".png").c_str());
  if (!raw) return nullptr;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return s;
}

long differingPixels(SDL_Surface* a, SDL_Surface* b) {
  long n = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rb = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = 0; x < a->w; ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
  }
  return n;
}

struct Platform {
  plat::SpriteTable sprites;
  plat::SdlPlatform sdl;
  std::string error;
  bool ok = false;
  explicit Platform(const std::string& assets, bool offscreen = true) {
    if (!sprites.load(assets + "/sprites.txt", &error)) return;
    plat::SdlOptions o;
    o.assetDir = assets;
    o.dataDir = std::filesystem::temp_directory_path().string();
    o.offscreen = offscreen;
    o.softwareRenderer = true;
    o.windowHeight = 1280;
    ok = sdl.init(o, sprites, &error);
  }
};

}  // namespace

// Every way the game turns, mirrors, scales and tints a picture comes out of
// the back end's own drawing exactly as out of SDL's software renderer.
TEST(SoftPainter, DrawsExactlyAsSdlsSoftwareRenderer) {
  useOffscreenDrivers();
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct Case {
    const char* sprite;
    SDL_Rect src;
    float scale, yscale;
    double angle;
    bool flipX, flipY;
    Uint8 r, g, b, a;
  };
  const Case cases[] = {
      {"thunderbolt_sprite", {470 * 3, 0, 470, 80}, 1.5f, 1.5f, 0, false, true, 255, 255, 255, 255},
      {"thunderbolt_sprite", {470 * 7, 0, 410, 80}, 1.5f, 1.5f, -270, false, false, 255, 255, 255, 255},
      {"thunderbolt_sprite", {0, 0, 470, 80}, 1.5f, 1.5f, -90, true, false, 255, 255, 255, 180},
      {"thunderbolt_sprite_003", {160, 0, 160, 160}, 0.83f, 0.83f, -137.25, false, false, 255, 255, 255, 255},
      {"thunderbolt_sprite_002", {480, 0, 160, 160}, 1.5f, 1.5f, -12.5, false, false, 255, 255, 255, 128},
      {"spr_particle_star", {0, 0, 32, 32}, 0.37f, 0.37f, -301, false, false, 255, 255, 0, 200},
      {"spr_particle_star", {0, 0, 32, 32}, 1, 1, -45, false, false, 255, 255, 0, 255},
      {"spr_green", {0, 0, 100, 100}, 1.2f, 0.8f, 0, false, false, 255, 128, 64, 255},
      {"spr_scoreday", {28 * 4, 0, 28, 40}, 0.7f, 0.7f, 0, false, false, 255, 255, 255, 255},
      {"spr_tile", {100, 0, 100, 100}, 1, 1, -180, true, true, 255, 255, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sprite) + " angle " + std::to_string(c.angle));
    SDL_Surface* pic = loadArgb(c.sprite);
    ASSERT_NE(pic, nullptr);
    SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* got = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(want, nullptr, SDL_MapRGB(want->format, 40, 60, 90));
    SDL_FillRect(got, nullptr, SDL_MapRGB(got->format, 40, 60, 90));
    const SDL_FRect dst{301.3f, 402.7f, static_cast<float>(c.src.w) * c.scale,
                        static_cast<float>(c.src.h) * c.yscale};
    const SDL_FPoint centre{10 * c.scale, 40 * c.yscale};
    const bool turned = c.angle != 0 || c.flipX || c.flipY;
    const bool smooth = std::fmod(c.angle, 90) == 0;

    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(want);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(sw, pic);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureScaleMode(tex, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    // Twice: the second time a turned picture may come from what was kept.
    for (int twice = 0; twice < 2; ++twice) {
      if (turned)
        SDL_RenderCopyExF(sw, tex, &c.src, &dst, c.angle, &centre,
                          static_cast<SDL_RendererFlip>(flip));
      else
        SDL_RenderCopyF(sw, tex, &c.src, &dst);
    }
    SDL_RenderFlush(sw);

    plat::SoftPainter painter;
    painter.setTarget(got, SDL_PIXELFORMAT_ARGB8888);
    plat::SoftDraw d;
    d.picture = pic;
    d.src = c.src;
    d.dst = dst;
    d.turned = turned;
    d.angle = c.angle;
    d.centre = centre;
    d.flipX = c.flipX;
    d.flipY = c.flipY;
    d.smooth = smooth;
    d.mods = {c.r, c.g, c.b, c.a, SDL_BLENDMODE_BLEND};
    plat::boundDraw(d);
    for (int twice = 0; twice < 2; ++twice)
      if (painter.prepare(d)) painter.blit({0, 0, 720, 1280});

    EXPECT_EQ(differingPixels(want, got), 0);
    // Nothing outside the box the drawing claims was touched.
    long outside = 0;
    for (int y = 0; y < 1280; ++y)
      for (int x = 0; x < 720; ++x) {
        const SDL_Point p{x, y};
        if (SDL_PointInRect(&p, &d.box)) continue;
        outside += static_cast<uint32_t*>(got->pixels)[y * got->pitch / 4 + x] !=
                   SDL_MapRGB(got->format, 40, 60, 90);
      }
    EXPECT_EQ(outside, 0);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(want);
    SDL_FreeSurface(got);
    SDL_FreeSurface(pic);
  }
  SDL_Quit();
}

TEST(ChangeMap, RectanglesCoverTheMarkedTilesWithoutOverlapping) {
  plat::ChangeMap map(720, 1280, 32);
  const SDL_Rect marks[] = {{10, 10, 40, 40}, {300, 0, 5, 1280}, {0, 600, 720, 70},
                            {700, 1270, 100, 100}, {-50, -50, 60, 60}};
  for (const SDL_Rect& m : marks) map.mark(m);
  std::vector<SDL_Rect> rects;
  map.rects(&rects);
  std::vector<int> cover(720 * 1280, 0);
  for (const SDL_Rect& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) ++cover[y * 720 + x];
  for (const SDL_Rect& m : marks)
    for (int y = std::max(0, m.y); y < std::min(1280, m.y + m.h); ++y)
      for (int x = std::max(0, m.x); x < std::min(720, m.x + m.w); ++x)
        ASSERT_GE(cover[y * 720 + x], 1) << x << "," << y;
  EXPECT_EQ(*std::max_element(cover.begin(), cover.end()), 1);
  // Far from every mark, nothing.
  EXPECT_EQ(cover[1000 * 720 + 100], 0);
}

// Drawing only where frames differ gives, frame after frame, exactly the
// picture of drawing every frame whole: through the board fill, a line
// vanishing, falls, lightning and star bursts.
TEST(SdlDrawing, ChangesOnlyGiveTheSamePicturesAsWholeFrames) {
  Board board = quietBoard();
  board[3][1] = board[3][2] = board[3][3] = 6;
  const int64_t shots[] = {1, 2, 25, 50, 62, 63, 70, 90, 91, 92, 120};
  std::vector<std::vector<uint8_t>> pictures[2];
  for (int whole = 0; whole < 2; ++whole) {
    SdlPlay p(41, board, {}, 7);
    ASSERT_TRUE(p.ok) << p.error;
    p.sdl.graphics().setRedrawChangesOnly(whole == 0);
    for (int64_t f : shots) {
      p.runTo(f);
      if (f == 90) {
        p.rt->create<Effectvline>(360, 290);
        p.rt->create<Effecthline>(10, 640);
        for (int c = 0; c < 7; ++c) p.rt->create<Effect>(cellX(c), cellY(3));
      }
      std::vector<uint8_t> px;
      ASSERT_TRUE(p.sdl.graphics().readPixels(&px));
      pictures[whole].push_back(std::move(px));
    }
  }
  for (size_t i = 0; i < pictures[0].size(); ++i)
    EXPECT_TRUE(pictures[0][i] == pictures[1][i]) << "frame " << shots[i];
}

namespace {
std::atomic<long> sdlAllocations{0};
SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;
void* countMalloc(size_t n) { ++sdlAllocations; return realMalloc(n); }
void* countCalloc(size_t a, size_t b) { ++sdlAllocations; return realCalloc(a, b); }
void* countRealloc(void* p, size_t n) { ++sdlAllocations; return realRealloc(p, n); }
}  // namespace

// Turned, mirrored and scaled drawings (lightning, flashes, stars, small
// digits) make no new surface per drawing.
TEST(SdlDrawing, LightningAndStarsAllocateNothingFrameByFrame) {
  SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
  // The counting functions hand every call on, so memory from before stays
  // valid.
  SDL_SetMemoryFunctions(countMalloc, countCalloc, countRealloc, realFree);
  {
    SdlPlay p(1, quietBoard());
    ASSERT_TRUE(p.ok) << p.error;
    p.runTo(70);
    // The decoding threads allocate too; let them finish.
    const plat::PictureStore& pics = p.sdl.graphics().pictures();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pics.decoded() < pics.size() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(pics.decoded(), pics.size());
    long during = 0;
    // The first rounds fill the kept turned pictures and grow the working
    // surfaces; from then on nothing is allocated.
    for (int n = 0; n < 360; ++n) {
      if (n % 15 == 0) {
        p.rt->create<Effectvline>(360, 290);
        p.rt->create<Effecthline>(10, 640);
        for (int c = 0; c < 7; ++c) p.rt->create<Effect>(cellX(c), cellY(3));
      }
      const long before = sdlAllocations;
      p.rt->runFrame();
      if (n >= 300) during += sdlAllocations - before;
    }
    EXPECT_EQ(during, 0);
  }
  SDL_SetMemoryFunctions(realMalloc, realCalloc, realRealloc, realFree);
}

// Opening decodes no picture; the first frame decodes what it draws; the
// rest follow in the background without being drawn.
TEST(SdlPictures, DecodedOnFirstUseAndTheRestInTheBackground) {
  SdlPlay p(1, quietBoard());
  ASSERT_TRUE(p.ok) << p.error;
  const plat::PictureStore& pics = p.sdl.graphics().pictures();
  EXPECT_EQ(pics.decoded(), 0);
  p.runTo(1);
  EXPECT_GT(pics.decoded(), 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pics.decoded() < pics.size() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(pics.decoded(), pics.size());
  EXPECT_TRUE(p.sdl.graphics().failure().empty());
}

// A picture that cannot be right is refused at start, naming the file.
TEST(SdlPictures, BrokenPictureFilesAreRefusedAtStart) {
  struct Case {
    const char* what;
    long keep;  // bytes kept (-1: all)
    long spoilAt;
    std::string with;
    const char* says;
  };
  const std::string file = "sprites/spr_uibar.png";
  AssetCopy probe;
  const Case cases[] = {
      {"cut short", probe.size(file) / 2, -1, "", "cut short"},
      {"cut before its end marker", probe.size(file) - 12, -1, "", "cut short"},
      {"not a picture", -1, 0, "GIF89a", "not a PNG file"},
      {"of another size", -1, 16, std::string("\0\0\1\0", 4), "sprite table gives 630 x 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useOffscreenDrivers();  // SDL forgets its hints when it quits
    AssetCopy assets;
    assets.replace(file, c.keep, c.spoilAt, c.with);
    Platform p(assets.dir.path());
    EXPECT_FALSE(p.ok);
    EXPECT_NE(p.error.find(assets.path(file)), std::string::npos) << p.error;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
    EXPECT_FALSE(p.sdl.noDisplay());
  }
}

// A picture whose structure is sound but whose data is not fails when it is
// decoded: the failure names the file and the decoder's message, and the
// frame loop stops on it.
TEST(SdlPictures, PictureFailingToDecodeStopsTheGameNamingIt) {
  useOffscreenDrivers();
  AssetCopy assets;
  const std::string file = "sprites/spr_bgplay.png";
  // Spoil compressed data well inside the image data chunk.
  assets.replace(file, -1, assets.size(file) / 2, std::string(64, '\x55'));
  Platform p(assets.dir.path());
  ASSERT_TRUE(p.ok) << p.error;
  plat::Runtime rt(p.sdl.services(), 1, false);
  ASSERT_TRUE(rt.loadSprites(&p.error));
  plat::RoomDef room;
  room.name = "backdrop";
  room.background = rt.sprite("spr_bgplay");
  rt.start(rt.addRoom(room));
  EXPECT_FALSE(p.sdl.run(rt, 3));
  const std::string failure = p.sdl.graphics().failure();
  EXPECT_NE(failure.find(assets.path(file)), std::string::npos) << failure;
  EXPECT_NE(failure.find(": "), std::string::npos) << failure;
  EXPECT_GT(failure.size(), assets.path(file).size() + 16) << "no decoder message: " << failure;
}

// The game's own PNG decoding gives every picture of the game exactly as
// the image library reads it.
TEST(SdlPictures, EveryPictureDecodesAsTheImageLibraryReadsIt) {
  plat::SpriteTable sprites;
  std::string error;
  ASSERT_TRUE(sprites.load(assetDir() + "/sprites.txt", &error)) << error;
  plat::PictureStore store;
  ASSERT_TRUE(store.open(sprites, assetDir() + "/sprites", SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                         &error)) << error;
  for (plat::SpriteId id = 0; id < sprites.size(); ++id) {
    SCOPED_TRACE(sprites.info(id).name);
    const plat::Picture* mine = store.get(id);
    ASSERT_NE(mine, nullptr) << store.failure();
    SDL_Surface* ours = SDL_ConvertSurfaceFormat(mine->surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_Surface* theirs = loadArgb(sprites.info(id).name);
    ASSERT_TRUE(ours && theirs);
    ASSERT_EQ(ours->w, theirs->w);
    ASSERT_EQ(ours->h, theirs->h);
    long differ = 0;
    for (int y = 0; y < ours->h; ++y)
      differ += std::memcmp(static_cast<uint8_t*>(ours->pixels) + y * ours->pitch,
                            static_cast<uint8_t*>(theirs->pixels) + y * theirs->pitch,
                            static_cast<size_t>(ours->w) * 4) != 0;
    EXPECT_EQ(differ, 0) << "rows that differ";
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

// A sprite without a baked PNG is drawn from its SVG at the sprite table's
// size, whatever size the SVG gives itself: at its own size it comes out as
// the baked picture exactly, a huge one costs no more than that, and one of
// another shape is refused naming the file.
TEST(SdlPictures, AnSvgIsDrawnAtTheSpriteTablesSize) {
  std::ifstream in(std::string(GAME_SOURCE_DIR) + "/assets/sprites/spr_green.svg", std::ios::binary);
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string ownSize = "width=\"100\" height=\"100\"";
  ASSERT_NE(svg.find(ownSize), std::string::npos);
  struct Case {
    const char* what;
    std::string size;
    bool drawn;
  };
  const Case cases[] = {
      {"its own size", ownSize, true},
      {"15000 x 15000", "width=\"15000\" height=\"15000\"", true},
      {"another shape", "width=\"300\" height=\"100\"", false},
  };
  auto pixels = [](plat::PictureStore& store, plat::SpriteId id) {
    std::vector<uint8_t> out;
    const plat::Picture* p = store.get(id);
    if (!p) return out;
    for (int y = 0; y < p->surface->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(p->surface->pixels) + y * p->surface->pitch;
      out.insert(out.end(), row, row + p->surface->w * 4);
    }
    return out;
  };
  plat::SpriteTable sprites;
  std::string error;
  ASSERT_TRUE(sprites.load(assetDir() + "/sprites.txt", &error)) << error;
  const plat::SpriteId green = sprites.find("spr_green");
  plat::PictureStore baked;
  ASSERT_TRUE(baked.open(sprites, assetDir() + "/sprites", SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                         &error)) << error;
  const std::vector<uint8_t> bakedPixels = pixels(baked, green);
  ASSERT_EQ(bakedPixels.size(), 100u * 100 * 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetCopy assets;
    std::filesystem::remove(assets.path("sprites/spr_green.png"));
    std::string text = svg;
    text.replace(text.find(ownSize), ownSize.size(), c.size);
    assets.dir.write("sprites/spr_green.svg", text);
    plat::PictureStore store;
    ASSERT_TRUE(store.open(sprites, assets.path("sprites"), SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888,
                           &error)) << error;
    const std::vector<uint8_t> drawn = pixels(store, green);
    if (!c.drawn) {
      EXPECT_TRUE(drawn.empty());
      EXPECT_NE(store.failure().find(assets.path("sprites/spr_green.svg")), std::string::npos) << store.failure();
      EXPECT_NE(store.failure().find("shape"), std::string::npos) << store.failure();
      continue;
    }
    EXPECT_EQ(drawn.size(), bakedPixels.size());
    if (c.size == ownSize) {
      EXPECT_TRUE(drawn == bakedPixels);
    }
  }
}

// A broken sound is reported by both back ends alike, with or without an
// audio device, naming the file; a sound file that is whole loads.
TEST(SoundFiles, BrokenSoundsAreReportedAlikeEverywhere) {
  useOffscreenDrivers();
  struct Case {
    const char* what;
    long keep;
    long spoilAt;
    std::string with;
    const char* says;  // "" for a sound that loads
  };
  const std::string file = "sounds/sd_click.wav";
  AssetCopy probe;
  const Case cases[] = {
      {"whole", -1, -1, "", ""},
      {"cut short", probe.size(file) / 2, -1, "", "cut short"},
      {"only a header", 12, -1, "", "no format chunk"},
      {"not a sound", -1, 0, "OggS", "not a WAV file"},
      {"missing", 0, -1, "", "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetCopy assets;
    if (std::string(c.what) == "missing") std::filesystem::remove(assets.path(file));
    else if (c.keep >= 0 || c.spoilAt >= 0) assets.replace(file, c.keep, c.spoilAt, c.with);
    std::vector<std::string> errors;
    plat::HeadlessAudio headless(assets.path("sounds"));
    errors.push_back(headless.loadError(headless.load("sd_click")));
    for (const char* driver : {"dummy", "no-such-audio-driver"}) {
      SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
      Platform p(assets.dir.path());
      ASSERT_TRUE(p.ok) << p.error;
      EXPECT_EQ(p.sdl.audio().available(), std::string(driver) == "dummy");
      errors.push_back(p.sdl.audio().loadError(p.sdl.audio().load("sd_click")));
    }
    for (const std::string& e : errors) {
      if (!*c.says) {
        EXPECT_EQ(e, "");
        continue;
      }
      EXPECT_NE(e.find(assets.path(file)), std::string::npos) << e;
      EXPECT_NE(e.find(c.says), std::string::npos) << e;
    }
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_EQ(errors[0], errors[2]);
  }
}

// With a touch screen the first finger down is the pointer until it lifts;
// a second finger moves, presses and lifts nothing.
TEST(SdlTouch, OnlyTheFirstFingerDownIsThePointer) {
  useOffscreenDrivers();
  Platform p(assetDir());
  ASSERT_TRUE(p.ok) << p.error;
  plat::Runtime rt(p.sdl.services(), 1, false);
  auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
    p.sdl.pumpEvents(rt);
  };
  finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
  EXPECT_TRUE(rt.pointer().down);
  EXPECT_EQ(rt.pointer().x, 180);
  EXPECT_EQ(rt.pointer().y, 640);
  finger(SDL_FINGERDOWN, 2, 0.75f, 0.25f);
  finger(SDL_FINGERMOTION, 2, 0.8f, 0.3f);
  finger(SDL_FINGERUP, 2, 0.8f, 0.3f);
  EXPECT_TRUE(rt.pointer().down);
  EXPECT_EQ(rt.pointer().x, 180);
  EXPECT_EQ(rt.pointer().y, 640);
  finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);
  EXPECT_EQ(rt.pointer().x, 360);
  finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
  EXPECT_FALSE(rt.pointer().down);
  // Once it lifted, the next finger down is the pointer.
  finger(SDL_FINGERDOWN, 2, 0.75f, 0.25f);
  EXPECT_TRUE(rt.pointer().down);
  EXPECT_EQ(rt.pointer().x, 540);
  EXPECT_EQ(rt.pointer().y, 320);
}

// Without a display, opening fails at once and says so, instead of running
// on an invisible off-screen window; off-screen is there when asked for.
TEST(SdlDisplay, NoDisplayIsReportedAndOffscreenOnlyOnRequest) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  {
    Platform p(assetDir(), /*offscreen=*/false);
    if (p.ok) GTEST_SKIP() << "this machine has a display without X11 or Wayland";
    EXPECT_TRUE(p.sdl.noDisplay());
    EXPECT_NE(p.error.find("no display"), std::string::npos) << p.error;
  }
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  {
    Platform p(assetDir(), /*offscreen=*/true);
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_FALSE(p.sdl.noDisplay());
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  {
    Platform p(assetDir(), /*offscreen=*/false);
    EXPECT_TRUE(p.ok) << p.error;
  }
  unsetenv("SDL_VIDEODRIVER");
}
