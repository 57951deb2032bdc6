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
  firstDue_ = std::min(firstDue_, alarmDue_[slot]);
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

int Runtime::newContextKey() {
  static int next = 0;
  return next++;
}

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
  sprites_ = &ownSprites_;
  return ownSprites_.load(services_.assetDir + "/sprites.txt", error);
}

SpriteId Runtime::sprite(const std::string& name) const { return sprites_->find(name); }

SoundId Runtime::sound(const std::string& name) {
  for (auto& [n, id] : sounds_)
    if (n == name) return id;
  const SoundId id = services_.audio->load(name);
  sounds_.emplace_back(name, id);
  return id;
}

const std::string& Runtime::soundName(SoundId s) const {
  static const std::string none;
  for (const auto& [n, id] : sounds_)
    if (id == s) return n;
  return none;
}

std::vector<std::string> Runtime::soundErrors() const {
  std::vector<std::string> out;
  for (const auto& [n, id] : sounds_) {
    const std::string why = services_.audio->loadError(id);
    if (!why.empty()) out.push_back("sound " + n + ": " + why);
  }
  return out;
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
    if (i->firstDue_ != INT64_MAX) i->firstDue_ += shift;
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

const std::string& Runtime::roomName(RoomId room) const {
  static const std::string none;
  return room >= 0 && room < static_cast<RoomId>(rooms_.size()) ? rooms_[room].name : none;
}

bool Runtime::start(RoomId room) {
  if (room < 0 || room >= static_cast<RoomId>(rooms_.size())) return false;
  pendingRoom_ = room;
  roomRequested_ = true;
  if (depth_ == 0) {
    roomRequested_ = false;
    enterRoom(room);
  }
  return true;
}

bool Runtime::gotoRoom(RoomId room) {
  if (room < 0 || room >= static_cast<RoomId>(rooms_.size())) return false;
  pendingRoom_ = room;
  roomRequested_ = true;
  return true;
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
    drawList_.clear();
    // A press or release of the frame that changed room belongs to the old
    // room; a touch still down is held in the new one.
    pointer_.pressed = pointer_.released = pointer_.releasedFirst = false;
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

bool Runtime::afterHandler() {
  if (depth_ != 0) return false;
  if (roomRequested_ && !ended_) {
    roomRequested_ = false;
    enterRoom(pendingRoom_);
    return true;
  }
  return ended_;
}

void Runtime::callNested(Instance* inst, Instance::Handler h) {
  ++depth_;
  (inst->*h)();
  --depth_;
  if (afterHandler()) stopFrame_ = true;
}

bool Runtime::call(Instance* inst, Instance::Handler h) {
  ++depth_;
  (inst->*h)();
  --depth_;
  if (afterHandler()) stopFrame_ = true;
  return stopFrame_;
}

int Runtime::createParticleSystem(Instance* owner, int depth) {
  const int id = particles_.createSystem(nextSerial_++, owner ? owner->serial() : 0);
  particles_.system(id)->depth = depth;
  return id;
}

void Runtime::pointerDown(double x, double y) {
  if (pointer_.released && !pointer_.pressed) pointer_.releasedFirst = true;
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
  if (!pointer_.down) return;
  pointer_.down = false;
  pointer_.released = true;
}

std::string Runtime::dataPath(const std::string& name) const {
  return services_.dataDir.empty() ? name : services_.dataDir + "/" + name;
}

bool Runtime::fileExists(const std::string& name) const {
  // A screen picture still being written counts once it is written.
  services_.graphics->finishSaving();
  std::error_code ec;
  return std::filesystem::is_regular_file(dataPath(name), ec);
}

void Runtime::fileDelete(const std::string& name) {
  services_.graphics->finishSaving();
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

bool Runtime::ownerAwake(uint64_t owner) const {
  // Instances stay in creation order, so their serials are sorted.
  auto it = std::lower_bound(
      instances_.begin(), instances_.end(), owner,
      [](const std::unique_ptr<Instance>& i, uint64_t s) { return i->serial_ < s; });
  return it == instances_.end() || (*it)->serial_ != owner || (*it)->active_;
}

namespace {
bool awake(const Instance* i) { return i->alive() && i->active(); }
}  // namespace

// The pressed handler of the topmost pressable instance under the point (drawn
// last: smaller depth, then later creation), then every press-anywhere one.
bool Runtime::pressStep(const Pointer& p) {
  const size_t n = instances_.size();
  Instance* top = nullptr;
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    Box b;
    if (!awake(in) || !in->handlers_[kTouchPressed] || !in->area(&b) || !b.contains(p.x, p.y))
      continue;
    if (!top || in->depth <= top->depth) top = in;
  }
  if (top && call(top, top->handlers_[kTouchPressed])) return true;
  return touchStep(kTouchPressedAnywhere, p, n);
}

// One step of the touch phase over the instances live when it begins: held
// handlers of the instances under the point, or a slot every instance takes.
bool Runtime::touchStep(Slot slot, const Pointer& p, size_t n) {
  n = std::min(n, instances_.size());
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    if (!awake(in) || !in->handlers_[slot]) continue;
    if (slot == kTouchHeld) {
      Box b;
      if (!in->area(&b) || !b.contains(p.x, p.y)) continue;
    }
    if (call(in, in->handlers_[slot])) return true;
  }
  return false;
}

void Runtime::touchPhase() {
  const Pointer p = pointer_;
  pointer_.pressed = pointer_.released = pointer_.releasedFirst = false;
  // A release that came before this frame's press ends the earlier touch.
  if (p.released && p.releasedFirst && touchStep(kTouchReleased, p)) return;
  if (p.pressed && pressStep(p)) return;
  // A tap that went down and up since the last frame is held for this one.
  if ((p.down || p.pressed) && touchStep(kTouchHeld, p)) return;
  if (p.released && !p.releasedFirst) touchStep(kTouchReleased, p);
}

bool Runtime::runFrame() {
  if (room_ == kNoRoom || ended_) return false;
  ++frame_;
  stopFrame_ = false;
  services_.audio->frameStarted(frame_);
  if (atFrameStart_) atFrameStart_();
  // Each phase runs over the instances that exist when it begins: one made
  // in an earlier phase of this frame takes part in the later ones.
  size_t n = instances_.size();

  // Alarms, slots 0 to 4 per instance.
  for (size_t k = 0; k < n && !stopFrame_; ++k) {
    Instance* in = instances_[k].get();
    if (in->firstDue_ > frame_) continue;
    for (int s = 0; s < kAlarmCount && !stopFrame_ && awake(in); ++s) {
      int64_t& due = in->alarmDue_[s];
      if (due < 0 || due > frame_) continue;
      due = -1;
      if (Instance::Handler h = in->handlers_[kAlarm0 + s]) call(in, h);
    }
    if (stopFrame_) break;
    // What is left due from now on (handlers may have set alarms anew).
    int64_t first = INT64_MAX;
    for (int64_t due : in->alarmDue_)
      if (due >= 0) first = std::min(first, due);
    in->firstDue_ = first;
  }
  if (stopFrame_) return true;

  // Touch: pressed, then held, then released.
  touchPhase();
  if (stopFrame_) return true;

  // Step.
  n = instances_.size();
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    if (awake(in) && in->handlers_[kStep] && call(in, in->handlers_[kStep])) return true;
  }

  // Animation, then the particle systems of awake owners.
  n = instances_.size();
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    if (!awake(in) || in->speedMilli_ == 0 || in->sprite_ == kNoSprite) continue;
    const int64_t length = static_cast<int64_t>(sprites_->info(in->sprite_).frames) * 1000;
    in->frameMilli_ += in->speedMilli_;
    // A speed above the frame count passes the end more than once a frame;
    // the frame stays inside the sprite either way.
    const bool ended = in->frameMilli_ >= length || in->frameMilli_ < 0;
    in->frameMilli_ = ((in->frameMilli_ % length) + length) % length;
    if (ended && in->handlers_[kAnimationEnd] && call(in, in->handlers_[kAnimationEnd]))
      return true;
  }
  particles_.update([this](uint64_t owner) { return ownerAwake(owner); });

  // Collision, among instances that existed when the phase began.
  n = instances_.size();
  const uint64_t newest = nextSerial_;
  for (size_t k = 0; k < n; ++k) {
    Instance* in = instances_[k].get();
    if (!awake(in) || in->collisions_.empty()) continue;
    for (size_t c = 0; c < in->collisions_.size(); ++c) {
      const Instance::Collision col = in->collisions_[c];
      if (col.other >= static_cast<int>(byClass_.size()) || liveByClass_[col.other] == 0) continue;
      // Indexed afresh each time: a handler may make instances of a new
      // class, which grows the per-class table.
      const size_t m = byClass_[col.other].size();
      for (size_t j = 0; j < m && awake(in); ++j) {
        Instance* o = byClass_[col.other][j];
        if (o == in || !awake(o) || o->serial_ >= newest) continue;
        Box a, b;
        if (!in->area(&a) || !o->area(&b) || !a.overlaps(b)) continue;
        if (call(in, col.handler)) return true;
      }
    }
  }

  // Draw.
  drawPhase();
  if (!stopFrame_) removeDead();
  return true;
}

void Runtime::drawPhase() {
  Graphics& g = *services_.graphics;
  g.beginFrame();
  const RoomDef& def = rooms_[room_];
  if (def.background != kNoSprite) g.drawSprite(def.background, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);

  // The draw order: larger depth first, then creation. Instances are kept in
  // creation order and the few particle systems are put in among them by
  // their serials; a counting sort over the handful of depths in use then
  // keeps that order within each depth. The lists are kept between frames.
  // Depths from -128 to 127 (all the game uses) find their bucket in a table;
  // any other depth in a short list. Each item counts into its bucket as it
  // is listed.
  depths_.clear();
  auto bucketOf = [this](int depth) -> int {
    if (depth >= -128 && depth < 128) {
      int16_t& b = depthBucket_[static_cast<size_t>(depth + 128)];
      if (b < 0) {
        b = static_cast<int16_t>(depths_.size());
        depths_.push_back({depth, 0});
      }
      return b;
    }
    for (size_t k = 0; k < depths_.size(); ++k)
      if (depths_[k].first == depth) return static_cast<int>(k);
    depths_.push_back({depth, 0});
    return static_cast<int>(depths_.size()) - 1;
  };
  auto list = [&](size_t at, int depth, uint64_t serial, Instance* inst, int system) {
    const int b = bucketOf(depth);
    depths_[static_cast<size_t>(b)].second += 1;
    drawItems_[at] = {depth, serial, inst, system, b};
  };
  systemItems_.clear();
  for (int id : particles_.systems()) {
    const ParticleSystem* s = particles_.system(id);
    if (s->particles.empty() || !ownerAwake(s->owner)) continue;
    systemItems_.push_back({s->depth, s->serial, nullptr, id, 0});
  }
  std::sort(systemItems_.begin(), systemItems_.end(),
            [](const DrawItem& a, const DrawItem& b) { return a.serial < b.serial; });
  drawItems_.resize(instances_.size() + systemItems_.size());
  size_t items = 0, nextSystem = 0;
  const size_t systems = systemItems_.size();
  // The serial of the next system to list among the instances.
  uint64_t nextSerial = systems ? systemItems_[0].serial : UINT64_MAX;
  auto listSystemsBefore = [&](uint64_t serial) {
    for (; nextSerial < serial; ++nextSystem) {
      const DrawItem& s = systemItems_[nextSystem];
      list(items++, s.depth, s.serial, nullptr, s.system);
      nextSerial = nextSystem + 1 < systems ? systemItems_[nextSystem + 1].serial : UINT64_MAX;
    }
  };
  for (auto& i : instances_) {
    if (nextSerial < i->serial_) listSystemsBefore(i->serial_);
    if (i->alive_ && i->active_ && i->visible) list(items++, i->depth, i->serial_, i.get(), -1);
  }
  if (nextSystem < systems) listSystemsBefore(UINT64_MAX);
  drawItems_.resize(items);
  // Buckets in draw order (larger depth first), each with where it begins.
  order_.clear();
  for (size_t k = 0; k < depths_.size(); ++k) order_.push_back(k);
  std::sort(order_.begin(), order_.end(),
            [this](size_t a, size_t b) { return depths_[a].first > depths_[b].first; });
  size_t start = 0;
  for (size_t k : order_) {
    const size_t n = depths_[k].second;
    depths_[k].second = start;  // now where this depth's items begin
    start += n;
  }
  drawList_.resize(drawItems_.size());
  for (const DrawItem& it : drawItems_) drawList_[depths_[static_cast<size_t>(it.bucket)].second++] = it;
  for (const auto& d : depths_)
    if (d.first >= -128 && d.first < 128) depthBucket_[static_cast<size_t>(d.first + 128)] = -1;
  // Handlers may make or free particle systems and instances meanwhile, so
  // systems are looked up by id and checked again as they come.
  for (size_t k = 0; k < drawList_.size(); ++k) {
    const DrawItem it = drawList_[k];
    if (it.system >= 0) {
      const ParticleSystem* s = particles_.system(it.system);
      if (s && s->serial == it.serial) particles_.draw(*s, g);
      continue;
    }
    Instance* in = it.inst;
    if (!in->alive_ || !in->active_) continue;
    if (Instance::Handler h = in->handlers_[kDraw]) {
      // A room change or the game's end asked for here still ends the
      // frame: nothing more of the old room is drawn.
      if (call(in, h)) break;
    } else {
      in->drawSelf();
    }
  }
  g.endFrame();
}

}  // namespace plat
