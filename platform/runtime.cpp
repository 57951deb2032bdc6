#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace plat {

ClassId newClassId() {
  static ClassId next = 0;
  return next++;
}

// ---------------------------------------------------------------- Instance

void Instance::setSprite(SpriteId s) {
  if (s == sprite_) return;
  sprite_ = s;
  frameMilli_ = 0;
}

void Instance::setAnimationSpeed(double speed) { speedMilli_ = std::llround(speed * 1000.0); }

void Instance::setAlarm(int slot, int n) {
  if (slot < 0 || slot >= kAlarmCount) return;
  if (n <= 0) {
    alarmDue_[slot] = -1;
    return;
  }
  // A frozen instance counts from the moment it froze, so that the count it
  // keeps is n when it wakes.
  alarmDue_[slot] = (active_ ? rt_->frame() : frozenAt_) + n;
}

int Instance::alarm(int slot) const {
  if (slot < 0 || slot >= kAlarmCount || alarmDue_[slot] < 0) return -1;
  const int64_t now = active_ ? rt_->frame() : frozenAt_;
  return static_cast<int>(std::max<int64_t>(0, alarmDue_[slot] - now));
}

void Instance::destroy() {
  if (!alive_) return;
  alive_ = false;
  rt_->liveByClass_[class_] -= 1;
  if (handlers_[kDestroy]) rt_->callNested(this, handlers_[kDestroy]);
}

void Instance::setArea(double left, double top, double right, double bottom) {
  hasArea_ = true;
  area_ = {left, top, right, bottom};
}

bool Instance::area(Box* out) const {
  if (hasArea_) {
    *out = {x + area_.left, y + area_.top, x + area_.right, y + area_.bottom};
    return true;
  }
  if (sprite_ == kNoSprite) return false;
  const SpriteInfo& s = rt_->spriteInfo(sprite_);
  double l = x - s.xorigin * xscale, r = x + (s.width - s.xorigin) * xscale;
  double t = y - s.yorigin * yscale, b = y + (s.height - s.yorigin) * yscale;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  *out = {l, t, r, b};
  return true;
}

void Instance::drawSelf() {
  if (sprite_ == kNoSprite) return;
  rt_->graphics().drawSprite(sprite_, frame(), x, y, xscale, yscale, angle, tint, alpha);
}

void Instance::moveToward(double tx, double ty, double speed) {
  const double dx = tx - x, dy = ty - y;
  const double dist = std::hypot(dx, dy);
  if (dist <= speed) {
    x = tx;
    y = ty;
  } else {
    x += dx / dist * speed;
    y += dy / dist * speed;
  }
}

// ----------------------------------------------------------------- Runtime

Runtime::Runtime(Services services, uint64_t seed, bool entropy)
    : services_(std::move(services)),
      random_(seed, entropy),
      fxRandom_(seed ^ 0x5DEECE66Dull, entropy) {}

Runtime::~Runtime() {
  // Instances go without their destruction handlers, as at a room change.
  for (auto& i : instances_) i->alive_ = false;
  instances_.clear();
}

bool Runtime::loadSprites(std::string* error) {
  return sprites_.load(services_.assetDir + "/sprites.txt", error);
}

SpriteId Runtime::sprite(const std::string& name) const { return sprites_.find(name); }

SoundId Runtime::sound(const std::string& name) {
  for (auto& [n, id] : sounds_)
    if (n == name) return id;
  const SoundId id = services_.audio->load(name);
  sounds_.emplace_back(name, id);
  return id;
}

void Runtime::adopt(std::unique_ptr<Instance> inst, ClassId c, double x, double y) {
  Instance* raw = inst.get();
  raw->rt_ = this;
  raw->class_ = c;
  raw->serial_ = nextSerial_++;
  raw->x = x;
  raw->y = y;
  if (c >= static_cast<int>(byClass_.size())) {
    byClass_.resize(c + 1);
    liveByClass_.resize(c + 1, 0);
  }
  byClass_[c].push_back(raw);
  liveByClass_[c] += 1;
  instances_.push_back(std::move(inst));
  if (raw->handlers_[kCreate]) callNested(raw, raw->handlers_[kCreate]);
}

int Runtime::count(ClassId c) const {
  return c < static_cast<int>(liveByClass_.size()) ? liveByClass_[c] : 0;
}

int Runtime::instanceCount() const {
  int n = 0;
  for (int c : liveByClass_) n += c;
  return n;
}

void Runtime::deactivateAllBut(Instance* keep) {
  for (auto& i : instances_) {
    if (i.get() == keep || !i->alive_ || !i->active_) continue;
    i->active_ = false;
    i->frozenAt_ = frame_;
  }
}

void Runtime::activateAll() {
  for (auto& i : instances_) {
    if (i->active_) continue;
    const int64_t shift = frame_ - i->frozenAt_;
    for (auto& due : i->alarmDue_)
      if (due >= 0) due += shift;
    i->active_ = true;
  }
}

RoomId Runtime::addRoom(RoomDef def) {
  rooms_.push_back(std::move(def));
  return static_cast<RoomId>(rooms_.size()) - 1;
}

RoomId Runtime::findRoom(const std::string& name) const {
  for (size_t i = 0; i < rooms_.size(); ++i)
    if (rooms_[i].name == name) return static_cast<RoomId>(i);
  return kNoRoom;
}

void Runtime::start(RoomId room) {
  pendingRoom_ = room;
  roomRequested_ = true;
  if (depth_ == 0) {
    roomRequested_ = false;
    enterRoom(room);
  }
}

void Runtime::gotoRoom(RoomId room) {
  pendingRoom_ = room;
  roomRequested_ = true;
}

void Runtime::restartRoom() { gotoRoom(room_); }

void Runtime::enterRoom(RoomId room) {
  for (;;) {
    // The old room's instances go without their destruction handlers; what
    // they own (particle systems) is freed with them.
    for (auto& i : instances_) i->alive_ = false;
    instances_.clear();
    for (auto& v : byClass_) v.clear();
    std::fill(liveByClass_.begin(), liveByClass_.end(), 0);
    particles_.clear();
    room_ = room;
    const RoomDef& def = rooms_[room];
    ++depth_;
    for (auto& place : def.placed) place(*this);
    if (def.setup) def.setup(*this);
    --depth_;
    if (!roomRequested_) break;
    roomRequested_ = false;
    room = pendingRoom_;
  }
}

void Runtime::callNested(Instance* inst, Instance::Handler h) {
  ++depth_;
  (inst->*h)();
  --depth_;
  if (depth_ == 0 && roomRequested_) {
    roomRequested_ = false;
    enterRoom(pendingRoom_);
  }
}

bool Runtime::call(Instance* inst, Instance::Handler h) {
  ++depth_;
  (inst->*h)();
  --depth_;
  if (!roomRequested_) return false;
  roomRequested_ = false;
  enterRoom(pendingRoom_);
  return true;
}

int Runtime::createParticleSystem(Instance* owner, int depth) {
  const int id = particles_.createSystem(nextSerial_++, owner ? owner->serial() : 0);
  particles_.system(id)->depth = depth;
  return id;
}

void Runtime::pointerDown(double x, double y) {
  pointer_.down = true;
  pointer_.pressed = true;
  pointer_.x = x;
  pointer_.y = y;
}

void Runtime::pointerMove(double x, double y) {
  pointer_.x = x;
  pointer_.y = y;
}

void Runtime::pointerUp() {
  pointer_.down = false;
  pointer_.released = true;
}

std::string Runtime::dataPath(const std::string& name) const {
  return services_.dataDir.empty() ? name : services_.dataDir + "/" + name;
}

bool Runtime::fileExists(const std::string& name) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(dataPath(name), ec);
}

void Runtime::fileDelete(const std::string& name) {
  std::error_code ec;
  std::filesystem::remove(dataPath(name), ec);
}

bool Runtime::saveScreen(const std::string& name) {
  return services_.graphics->saveScreen(dataPath(name));
}

void Runtime::removeDead() {
  bool any = false;
  for (auto& i : instances_)
    if (!i->alive_) {
      any = true;
      break;
    }
  if (!any) return;
  for (auto& v : byClass_)
    v.erase(std::remove_if(v.begin(), v.end(), [](Instance* i) { return !i->alive_; }), v.end());
  instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                  [](const std::unique_ptr<Instance>& i) { return !i->alive_; }),
                   instances_.end());
}

void Runtime::runFrame() {
  ++frame_;
  services_.audio->frameStarted(frame_);
  // Each phase runs over the instances that exist when it begins: one made
  // in an earlier phase of this frame takes part in the later ones.
  size_t n = instances_.size();
  auto awake = [](const Instance* i) { return i->alive_ && i->active_; };

  // 1. Alarms, slots 0 to 4 per instance.
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    for (int s = 0; s < kAlarmCount && awake(in); ++s) {
      int64_t& due = in->alarmDue_[s];
      if (due < 0 || due > frame_) continue;
      due = -1;
      if (Instance::Handler h = in->handlers_[kAlarm0 + s])
        if (call(in, h)) return;
    }
  }

  // 2. Touch: pressed, then held, then released.
  n = instances_.size();
  const Pointer p = pointer_;
  pointer_.pressed = pointer_.released = false;
  if (p.pressed) {
    Instance* top = nullptr;
    for (size_t k = 0; k < n; ++k) {
      Instance* in = instances_[k].get();
      Box b;
      if (!awake(in) || !in->handlers_[kTouchPressed] || !in->area(&b) || !b.contains(p.x, p.y))
        continue;
      if (!top || in->depth <= top->depth) top = in;
    }
    if (top && call(top, top->handlers_[kTouchPressed])) return;
    for (size_t k = 0; k < n; ++k) {
      Instance* in = instances_[k].get();
      if (awake(in) && in->handlers_[kTouchPressedAnywhere])
        if (call(in, in->handlers_[kTouchPressedAnywhere])) return;
    }
  }
  if (p.down || p.pressed) {
    for (size_t k = 0; k < n; ++k) {
      Instance* in = instances_[k].get();
      Box b;
      if (!awake(in) || !in->handlers_[kTouchHeld] || !in->area(&b) || !b.contains(p.x, p.y))
        continue;
      if (call(in, in->handlers_[kTouchHeld])) return;
    }
  }
  if (p.released) {
    for (size_t k = 0; k < n; ++k) {
      Instance* in = instances_[k].get();
      if (awake(in) && in->handlers_[kTouchReleased])
        if (call(in, in->handlers_[kTouchReleased])) return;
    }
  }

  // 3. Step.
  n = instances_.size();
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    if (awake(in) && in->handlers_[kStep])
      if (call(in, in->handlers_[kStep])) return;
  }

  // 4. Animation, then the particle systems of awake owners.
  n = instances_.size();
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    if (!awake(in) || in->speedMilli_ == 0 || in->sprite_ == kNoSprite) continue;
    const int64_t length = static_cast<int64_t>(sprites_.info(in->sprite_).frames) * 1000;
    in->frameMilli_ += in->speedMilli_;
    bool ended = false;
    if (in->frameMilli_ >= length) {
      in->frameMilli_ -= length;
      ended = true;
    } else if (in->frameMilli_ < 0) {
      in->frameMilli_ += length;
      ended = true;
    }
    if (ended && in->handlers_[kAnimationEnd])
      if (call(in, in->handlers_[kAnimationEnd])) return;
  }
  particles_.update([this](uint64_t owner) {
    auto it = std::lower_bound(
        instances_.begin(), instances_.end(), owner,
        [](const std::unique_ptr<Instance>& i, uint64_t s) { return i->serial_ < s; });
    return it == instances_.end() || (*it)->serial_ != owner || (*it)->active_;
  });

  // 5. Collision, among instances that existed when the phase began.
  n = instances_.size();
  const uint64_t newest = nextSerial_;
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    if (!awake(in) || in->collisions_.empty()) continue;
    for (const auto& col : in->collisions_) {
      if (col.other >= static_cast<int>(byClass_.size())) continue;
      // Indexed afresh each time: a handler may make instances of a new
      // class, which grows the per-class table.
      const size_t m = byClass_[col.other].size();
      for (size_t j = 0; j < m && awake(in); ++j) {
        Instance* o = byClass_[col.other][j];
        if (o == in || !awake(o) || o->serial_ >= newest) continue;
        Box a, b;
        if (!in->area(&a) || !o->area(&b) || !a.overlaps(b)) continue;
        if (call(in, col.handler)) return;
      }
    }
  }

  // 6. Draw.
  drawPhase();
  removeDead();
}

void Runtime::drawPhase() {
  Graphics& g = *services_.graphics;
  g.beginFrame();
  const RoomDef& def = rooms_[room_];
  if (def.background != kNoSprite) g.drawSprite(def.background, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);

  struct Item {
    int depth;
    uint64_t serial;
    Instance* inst;
    const ParticleSystem* sys;
  };
  static thread_local std::vector<Item> items;
  items.clear();
  for (auto& i : instances_)
    if (i->alive_ && i->active_ && i->visible) items.push_back({i->depth, i->serial_, i.get(), nullptr});
  for (const ParticleSystem* s : particles_.systems()) {
    if (s->particles.empty()) continue;
    auto it = std::lower_bound(
        instances_.begin(), instances_.end(), s->owner,
        [](const std::unique_ptr<Instance>& i, uint64_t v) { return i->serial_ < v; });
    if (it != instances_.end() && (*it)->serial_ == s->owner && !(*it)->active_) continue;
    items.push_back({s->depth, s->serial, nullptr, s});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.serial < b.serial;
  });
  for (const Item& it : items) {
    if (it.sys) {
      particles_.draw(*it.sys, g);
      continue;
    }
    Instance* in = it.inst;
    if (!in->alive_ || !in->active_) continue;
    if (Instance::Handler h = in->handlers_[kDraw]) {
      if (call(in, h)) return;
    } else {
      in->drawSelf();
    }
  }
  g.endFrame();
}

}  // namespace plat
