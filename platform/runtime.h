#pragma once
#include <array>
#include <cstdint>
#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/backend.h"
#include "platform/particles.h"
#include "platform/random.h"

namespace plat {

class Runtime;

// The handler slots an instance can bind.
enum Slot : int {
  kCreate,
  kDestroy,
  kAlarm0,
  kAlarm1,
  kAlarm2,
  kAlarm3,
  kAlarm4,
  kStep,
  kAnimationEnd,
  kDraw,
  kTouchHeld,            // every frame the pointer is down over the instance
  kTouchPressed,         // the frame of a press, on the topmost instance under it
  kTouchPressedAnywhere, // the frame of a press, wherever it is
  kTouchReleased,        // the frame of a release, wherever it is
  kSlotCount
};

constexpr int kAlarmCount = 5;

using ClassId = int;
ClassId newClassId();
template <class T>
ClassId classIdOf() {
  static const ClassId id = newClassId();
  return id;
}

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool contains(double px, double py) const {
    return px >= left && px < right && py >= top && py < bottom;
  }
  bool overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Base of every game object. A class binds its handlers to slots in its
// constructor; the runtime calls them in the frame phases.
class Instance {
 public:
  using Handler = void (Instance::*)();

  Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  virtual ~Instance() = default;

  double x = 0, y = 0;
  int depth = 0;
  bool visible = true;
  double xscale = 1, yscale = 1, angle = 0;
  uint32_t tint = 0xFFFFFF;
  double alpha = 1;

  // Picture. Showing another sprite starts it at frame 0; showing the one
  // already shown keeps its frame.
  void setSprite(SpriteId s);
  SpriteId sprite() const { return sprite_; }
  int frame() const { return static_cast<int>(frameMilli_ / 1000); }
  void setFrame(int f) { frameMilli_ = static_cast<int64_t>(f) * 1000; }
  // Frames of the sprite advanced per game frame (0 = still picture).
  void setAnimationSpeed(double speed);
  double animationSpeed() const { return static_cast<double>(speedMilli_) / 1000.0; }

  // Alarm slot 0..4: n >= 1 fires n frames later; n <= 0 switches it off.
  void setAlarm(int slot, int n);
  // Frames left, or -1 when off.
  int alarm(int slot) const;

  // Runs the destruction handler at once; no handler of this instance runs
  // afterwards. Destroying twice does nothing.
  void destroy();
  bool alive() const { return alive_; }
  bool active() const { return active_; }

  Runtime& rt() const { return *rt_; }
  ClassId classId() const { return class_; }
  uint64_t serial() const { return serial_; }

  // Touch and collision area, relative to the position. Without one, the
  // sprite's scaled bounding box about its origin is used.
  void setArea(double left, double top, double right, double bottom);
  bool area(Box* out) const;

  // Draws the current sprite frame at the position (the default drawing).
  void drawSelf();

  // Moves straight toward (tx, ty) by at most `speed` pixels, landing exactly
  // on the point when it is nearer than that.
  void moveToward(double tx, double ty, double speed);

 protected:
  template <class T>
  void bind(Slot s, void (T::*h)()) {
    handlers_[s] = static_cast<Handler>(h);
  }
  void unbind(Slot s) { handlers_[s] = nullptr; }
  // Calls h in the collision phase of every frame in which this instance's
  // area overlaps that of a live instance of class Other.
  template <class Other, class T>
  void collideWith(void (T::*h)()) {
    collisions_.push_back({classIdOf<Other>(), static_cast<Handler>(h)});
  }

 private:
  friend class Runtime;
  struct Collision {
    ClassId other;
    Handler handler;
  };
  Runtime* rt_ = nullptr;
  ClassId class_ = -1;
  uint64_t serial_ = 0;
  bool alive_ = true;
  bool active_ = true;
  int64_t frozenAt_ = 0;
  Handler handlers_[kSlotCount] = {};
  std::vector<Collision> collisions_;
  int64_t alarmDue_[kAlarmCount] = {-1, -1, -1, -1, -1};
  // No alarm of this instance falls due before this frame (INT64_MAX: none
  // set), so the alarm phase passes most instances with one test.
  int64_t firstDue_ = INT64_MAX;
  SpriteId sprite_ = kNoSprite;
  int64_t frameMilli_ = 0;
  int64_t speedMilli_ = 0;
  bool hasArea_ = false;
  Box area_;
};

struct Services {
  Graphics* graphics = nullptr;
  Audio* audio = nullptr;
  FirstAdNetwork* firstNetwork = nullptr;
  SecondAdNetwork* secondNetwork = nullptr;
  AdDisplay* adDisplay = nullptr;
  int osType = kOsOther;
  std::string assetDir;   // holds sprites.txt, sprites/, sounds/
  std::string dataDir;    // the game's own files
};

using RoomId = int;
constexpr RoomId kNoRoom = -1;

struct RoomDef {
  std::string name;
  SpriteId background = kNoSprite;
  std::vector<std::function<void(Runtime&)>> placed;  // created in this order
  std::function<void(Runtime&)> setup;                // runs after them
};

struct Pointer {
  bool down = false;
  bool pressed = false;   // went down since the last touch phase
  bool released = false;  // went up since the last touch phase
  bool releasedFirst = false;  // both, and the release came before the press
  double x = 0, y = 0;
};

// The frame-driven world: instances, rooms, input and the services.
class Runtime {
 public:
  Runtime(Services services, uint64_t seed, bool entropy);
  ~Runtime();

  // --- assets
  // Reads the sprite table from the asset folder into the runtime's own copy.
  bool loadSprites(std::string* error);
  // Uses a sprite table read elsewhere (the back end's); it must outlive the
  // runtime.
  void useSprites(const SpriteTable& table) { sprites_ = &table; }
  SpriteId sprite(const std::string& name) const;
  const SpriteInfo& spriteInfo(SpriteId s) const { return sprites_->info(s); }
  const SpriteTable& sprites() const { return *sprites_; }
  SoundId sound(const std::string& name);
  // The name a sound was loaded by, or "" for no sound.
  const std::string& soundName(SoundId s) const;
  // The sounds that could not be loaded, each with its reason.
  std::vector<std::string> soundErrors() const;

  // --- instances
  template <class T>
  T* create(double x, double y) {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    adopt(std::move(owned), classIdOf<T>(), x, y);
    return raw;
  }
  template <class T>
  bool exists() const {
    return count(classIdOf<T>()) > 0;
  }
  template <class T>
  int count() const {
    return count(classIdOf<T>());
  }
  // Every live instance, active or frozen, in creation order.
  template <class F>
  void forEachInstance(F f) const {
    const size_t n = instances_.size();
    for (size_t k = 0; k < n; ++k)
      if (instances_[k]->alive()) f(*instances_[k]);
  }
  // Live instances of a class, active or frozen, in creation order.
  template <class T, class F>
  void forEach(F f) const {
    const ClassId c = classIdOf<T>();
    if (c >= static_cast<int>(byClass_.size())) return;
    const size_t n = byClass_[c].size();  // instances made meanwhile are left out
    for (size_t k = 0; k < n; ++k) {
      Instance* i = byClass_[c][k];
      if (i->alive()) f(*static_cast<T*>(i));
    }
  }
  int count(ClassId c) const;
  int instanceCount() const;
  void deactivateAllBut(Instance* keep);
  void activateAll();

  // --- rooms
  RoomId addRoom(RoomDef def);
  RoomId findRoom(const std::string& name) const;
  const std::string& roomName(RoomId room) const;
  // Enters the first room (outside any frame). False for an id that is no
  // room.
  bool start(RoomId room);
  // Requests; carried out when the running handler returns. A request for an
  // id that is no room is refused (false) and changes nothing.
  bool gotoRoom(RoomId room);
  void restartRoom();
  RoomId room() const { return room_; }

  // --- frames
  // Runs one frame; false (and nothing runs) before the first room or after
  // the game ended.
  bool runFrame();
  int64_t frame() const { return frame_; }
  // Ends the game: carried out when the running handler returns, after
  // which no further handler runs.
  void endGame() { ended_ = true; }
  bool ended() const { return ended_; }
  // Work that waits for something outside the game: run at the start of
  // every frame, before its alarms.
  void atFrameStart(std::function<void()> work) { atFrameStart_ = std::move(work); }

  // --- input, fed between frames
  void pointerDown(double x, double y);
  void pointerMove(double x, double y);
  void pointerUp();
  const Pointer& pointer() const { return pointer_; }

  // --- services
  Random& random() { return random_; }
  Random& fxRandom() { return fxRandom_; }
  Particles& particles() { return particles_; }
  int createParticleSystem(Instance* owner, int depth);
  Graphics& graphics() { return *services_.graphics; }
  Audio& audio() { return *services_.audio; }
  FirstAdNetwork& firstNetwork() { return *services_.firstNetwork; }
  SecondAdNetwork& secondNetwork() { return *services_.secondNetwork; }
  AdDisplay& adDisplay() { return *services_.adDisplay; }
  int osType() const { return services_.osType; }
  const std::string& dataDir() const { return services_.dataDir; }
  std::string dataPath(const std::string& name) const;
  bool fileExists(const std::string& name) const;
  void fileDelete(const std::string& name);
  bool saveScreen(const std::string& name);

  // Objects the game keeps for its handlers to reach, one per type.
  template <class T>
  void setContext(T* c) {
    const int k = contextKey<T>();
    if (k >= static_cast<int>(contexts_.size())) contexts_.resize(k + 1, nullptr);
    contexts_[k] = c;
  }
  template <class T>
  T& context() const {
    return *static_cast<T*>(contexts_[contextKey<T>()]);
  }

 private:
  friend class Instance;
  void adopt(std::unique_ptr<Instance> inst, ClassId c, double x, double y);
  // Calls a handler; true when the frame must stop because of a room change.
  bool call(Instance* inst, Instance::Handler h);
  void callNested(Instance* inst, Instance::Handler h);
  // After a handler: carries out a pending room change; true when the frame
  // must stop (a room change or the game's end).
  bool afterHandler();
  void enterRoom(RoomId room);
  void removeDead();
  void touchPhase();
  bool touchStep(Slot slot, const Pointer& p, size_t n = SIZE_MAX);
  bool pressStep(const Pointer& p);
  void drawPhase();
  bool ownerAwake(uint64_t owner) const;
  static int newContextKey();
  template <class T>
  static int contextKey() {
    static const int k = newContextKey();
    return k;
  }

  struct DrawItem {
    int depth;
    uint64_t serial;
    Instance* inst;
    int system;  // a particle system's id, or -1
    int bucket;  // its depth's place in depths_
  };

  Services services_;
  SpriteTable ownSprites_;
  const SpriteTable* sprites_ = &ownSprites_;
  std::vector<std::pair<std::string, SoundId>> sounds_;
  Random random_;
  Random fxRandom_;
  Particles particles_;
  std::vector<std::unique_ptr<Instance>> instances_;
  std::vector<std::vector<Instance*>> byClass_;
  std::vector<int> liveByClass_;
  std::vector<RoomDef> rooms_;
  RoomId room_ = kNoRoom;
  RoomId pendingRoom_ = kNoRoom;
  bool roomRequested_ = false;
  int depth_ = 0;
  uint64_t nextSerial_ = 1;
  int64_t frame_ = 0;
  bool ended_ = false;
  bool stopFrame_ = false;
  std::function<void()> atFrameStart_;
  Pointer pointer_;
  std::vector<void*> contexts_;
  // The draw phase's working lists, kept between frames.
  std::vector<DrawItem> drawList_, drawItems_, systemItems_;
  std::vector<std::pair<int, size_t>> depths_;  // a depth and its count, then its start
  std::vector<size_t> order_;                   // depths_ by draw order
  std::array<int16_t, 256> depthBucket_ = makeNoBuckets();  // depth + 128 -> depths_ index
  static std::array<int16_t, 256> makeNoBuckets() {
    std::array<int16_t, 256> a{};
    a.fill(-1);
    return a;
  }
};

}  // namespace plat
