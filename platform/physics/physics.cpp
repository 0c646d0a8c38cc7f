/*
 * Puts a Box2D world behind the engine's components. Bodies, colliders and wheel joints create
 * their Box2D counterparts when they wake, are enabled or start, and take them away again when
 * they go. Each fixed step copies poses changed by game code into the bodies, turns requested
 * moves into velocities, steps the world, writes the poses back and then delivers the contacts
 * queued meanwhile. Components speak degrees and their object's own space, Box2D speaks radians
 * and world units, so values are converted at every crossing. Box2D holds plain pointers back to
 * the components, which is why the order of teardown matters.
 */
#include "platform/physics/physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"

namespace engine {
namespace {

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

// Reads the pointer that AddFixture stored. A fixture made without one gives null, which callers
// check.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// The pose (position in world units and rotation, no scale) that a body takes from its object.
Affine2 WorldPoseOf(const PhysicsWorld& world, const Transform& t) {
  // The object space moves the position, while the rotation is taken from the transform as it is.
  // Awake and SyncTransformsIn place bodies by the same rule, so the shapes computed against this
  // pose fit the body.
  return Affine2::TRS(world.ToWorld(t.gameObject()).Apply(t.position()), t.rotation(), {1, 1, 1});
}

// Every behaviour on the object (and on its body's object) that listens for contacts.
std::vector<ContactListener2D*> ListenersFor(Collider2D& collider) {
  std::vector<ContactListener2D*> out;
  auto collect = [&out](GameObject& o) {
    // A listener on an inactive object hears nothing, even if its collider's contact was queued
    // while it was active.
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
      if (auto* l = dynamic_cast<ContactListener2D*>(c.get()); l && c->alive()) out.push_back(l);
  };
  collect(collider.gameObject());
  // The address check keeps a listener from being called twice when collider and body share one
  // object.
  if (Rigidbody2D* body = collider.attachedRigidbody(); body && &body->gameObject() != &collider.gameObject())
    collect(body->gameObject());
  return out;
}

}  // namespace

// ---- contacts, queued during the step and delivered after it ----

struct PhysicsWorld::Contacts : b2ContactListener, b2DestructionListener, b2ContactFilter {
  // Points at the world's own matrix_, so a change by SetLayerCollision counts from the next
  // filter call on.
  const std::array<uint32_t, 32>* matrix = nullptr;

  // Our 32 layers and their matrix, in place of Box2D's 16 category bits.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    Collider2D* a = ColliderOf(fa);
    Collider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    // The clamp keeps index and shift in range: layer 40 is treated as 31. If bit 5 of row 3 is
    // clear, a collider on layer 3 passes through one on layer 5.
    int la = std::clamp(a->gameObject().layer(), 0, 31), lb = std::clamp(b->gameObject().layer(), 0, 31);
    return ((*matrix)[la] >> lb) & 1u;
  }
  // One begin or end of contact, kept until Deliver. Handles are used because either collider may
  // be destroyed while the event waits. Velocity and point stay zero for triggers and for ends.
  struct Event {
    Handle<Collider2D> a, b;
    bool begin;
    bool trigger;
    Vec2 relativeVelocity, point;
  };
  std::vector<Event> events;

  void BeginContact(b2Contact* contact) override { Queue(contact, true); }
  void EndContact(b2Contact* contact) override { Queue(contact, false); }

  // Box2D calls this while it is stepping and its world is locked, so nothing is sent from here.
  // Destroying a touching fixture between steps also ends its contact; that event waits for the
  // next Deliver.
  void Queue(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Event e{ColliderOf(fa), ColliderOf(fb), begin, fa->IsSensor() || fb->IsSensor(), {}, {}};
    if (begin && !e.trigger) {
      b2WorldManifold manifold;
      contact->GetWorldManifold(&manifold);
      // The first contact point is used, with body A's position as a fallback when the manifold
      // has none.
      b2Vec2 p = contact->GetManifold()->pointCount > 0 ? manifold.points[0] : fa->GetBody()->GetPosition();
      b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
      b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(p);
      // This is B's velocity as seen from A, taken before Box2D resolves the contact. If A falls
      // at (0, -3) onto a resting B, the result is (0, 3).
      e.relativeVelocity = FromB2(vb - va);
      e.point = FromB2(p);
    }
    events.push_back(std::move(e));
  }

  // Box2D calls this when a joint dies along with one of its bodies. The user data is the address
  // of WheelJoint2D::joint_, so clearing it keeps the component from destroying the joint a second
  // time.
  void SayGoodbye(b2Joint* joint) override {
    if (auto* j = reinterpret_cast<b2Joint**>(joint->GetUserData().pointer)) *j = nullptr;
  }
  void SayGoodbye(b2Fixture*) override {}
};

// ---- world ----

PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : world_(std::make_unique<b2World>(ToB2(gravity))), contacts_(std::make_unique<Contacts>()) {
  matrix_.fill(kAllLayers);
  world_->SetContactListener(contacts_.get());
  world_->SetDestructionListener(contacts_.get());
  // ShouldCollide follows this pointer, so it is set before the filter is installed.
  contacts_->matrix = &matrix_;
  world_->SetContactFilter(contacts_.get());
}

PhysicsWorld::~PhysicsWorld() {
  // Components outlive nothing here: the engine destroys objects before systems.
  world_->SetContactListener(nullptr);
  // The world holds plain pointers to contacts_, so they are withdrawn before either member is
  // freed.
  world_->SetDestructionListener(nullptr);
  world_->SetContactFilter(nullptr);
}

// Null without a current engine or without a physics system in it, so callers have to check.
PhysicsWorld* PhysicsWorld::Current() {
  return Engine::HasCurrent() ? Engine::Current().FindSystem<PhysicsWorld>() : nullptr;
}

// The default Affine2 stands in when no space function is set or when it has no answer for this
// object.
Affine2 PhysicsWorld::ToWorld(const GameObject& object) const {
  if (!objectSpace_) return {};
  return objectSpace_(object).value_or(Affine2{});
}

Vec2 PhysicsWorld::gravity() const { return FromB2(world_->GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { world_->SetGravity(ToB2(g)); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32);
  // Both rows are written because ShouldCollide reads just the row of the first fixture, and
  // either collider may come first. Switching off (3, 5) clears bit 5 of row 3 and bit 3 of row 5.
  auto set = [&](int row, int col) {
    if (collide)
      matrix_[row] |= 1u << col;
    else
      matrix_[row] &= ~(1u << col);
  };
  set(a, b);
  set(b, a);
}

// Does not clamp as ShouldCollide does: both layers must be 0 to 31.
bool PhysicsWorld::LayersCollide(int a, int b) const { return (matrix_[a] >> b) & 1u; }

// Needs dt above zero, since requested moves are divided by it.
void PhysicsWorld::OnFixedStep(float dt) {
  SyncTransformsIn();
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_ || !rb->movePosition_) continue;
    b2Vec2 target = ToB2(*rb->movePosition_);
    // Picks the velocity that covers the way in one step, so the body sweeps there and pushes what
    // it meets instead of jumping. From x 1.0 to 1.5 with dt 0.02 that is 25 units per second.
    rb->body_->SetLinearVelocity((1.0f / dt) * (target - rb->body_->GetPosition()));
  }
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_ || !rb->moveRotation_) continue;
    // Angles are not wrapped: a body at 350 degrees sent to 370 turns 20 forward, but sent to 10
    // it turns 340 back.
    float delta = *rb->moveRotation_ * kDeg2Rad - rb->body_->GetAngle();
    rb->body_->SetAngularVelocity(delta / dt);
  }
  // 8 velocity and 3 position iterations of Box2D's solver.
  world_->Step(dt, 8, 3);
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) continue;
    bool kinematic = rb->body_->GetType() == b2_kinematicBody;
    if (rb->movePosition_) {
      // Contacts, damping or Box2D's speed limit may have kept the body short of its target, so it
      // is set there exactly.
      rb->body_->SetTransform(ToB2(*rb->movePosition_), rb->body_->GetAngle());
      // A kinematic body keeps its velocity until told otherwise and would drift on after the
      // move. A dynamic body keeps the speed it gained.
      if (kinematic) rb->body_->SetLinearVelocity({0, 0});
      rb->movePosition_.reset();
    }
    if (rb->moveRotation_) {
      rb->body_->SetTransform(rb->body_->GetPosition(), *rb->moveRotation_ * kDeg2Rad);
      if (kinematic) rb->body_->SetAngularVelocity(0);
      rb->moveRotation_.reset();
    }
  }
  SyncTransformsOut();
  // Comes last, so listeners see transforms that match the bodies and may create or destroy
  // physics objects, as the world is no longer locked.
  Deliver();
}

void PhysicsWorld::SyncTransformsIn() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_) continue;
    Transform& t = rb->transform();
    Vec3 p = t.position();
    float r = t.rotation();
    // Refreshed even when the pose is unchanged, because SyncTransformsOut converts back through
    // the inverse of this step's space.
    rb->space_ = ToWorld(rb->gameObject());
    // Equal to what physics wrote last means that game code has not moved the object. Without this
    // test each step would push the pose back through the degree conversion and wake resting
    // bodies.
    if (p == rb->lastWrittenPosition_ && r == rb->lastWrittenRotation_) continue;
    rb->body_->SetTransform(ToB2(rb->space_.Apply(p).xy()), r * kDeg2Rad);
    // A sleeping body is not simulated, so one moved into the air would hang there.
    rb->body_->SetAwake(true);
    rb->lastWrittenPosition_ = p;
    rb->lastWrittenRotation_ = r;
  }
  // Colliders without a body of their own follow their object.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    // Attach stores the collider in the user data of the static body it makes. Rigidbody2D leaves
    // that field empty, so its static bodies, handled above, are skipped here.
    if (b->GetType() != b2_staticBody || !b->GetUserData().pointer) continue;
    auto* c = reinterpret_cast<Collider2D*>(b->GetUserData().pointer);
    Vec3 p = ToWorld(c->gameObject()).Apply(c->transform().position());
    float r = c->transform().rotation() * kDeg2Rad;
    // Follows position and rotation. Scale is built into the shapes by Attach and takes a Rebuild
    // to change.
    if (b->GetPosition() != b2Vec2(p.x, p.y) || b->GetAngle() != r) b->SetTransform({p.x, p.y}, r);
  }
}

void PhysicsWorld::SyncTransformsOut() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->body_ || rb->body_->GetType() == b2_staticBody || !rb->body_->IsEnabled()) continue;
    Transform& t = rb->transform();
    Vec3 own = rb->space_.Inverse().Apply(Vec3(FromB2(rb->body_->GetPosition()), 0));
    // Box2D knows no depth, so the object keeps its own z.
    t.SetPosition({own.x, own.y, t.position().z});
    t.SetRotation(rb->body_->GetAngle() * kRad2Deg);
    // Read back from the transform rather than kept from the computation, since storing may round
    // and SyncTransformsIn compares exactly.
    rb->lastWrittenPosition_ = t.position();
    rb->lastWrittenRotation_ = t.rotation();
  }
}

void PhysicsWorld::Deliver() {
  // The queue is emptied before the first callback. A listener that destroys a collider can queue
  // new end events, which would otherwise grow the vector under this loop; they go out after the
  // next step.
  std::vector<Contacts::Event> events = std::move(contacts_->events);
  contacts_->events.clear();
  for (auto& e : events) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) continue;
    auto send = [&](Collider2D& self, Collider2D& other, Vec2 relative) {
      for (ContactListener2D* l : ListenersFor(self)) {
        // Checked again before each listener, because the one before may have destroyed either
        // collider.
        if (!self.alive() || !other.alive()) return;
        if (e.trigger) {
          if (e.begin)
            l->OnTriggerEnter2D(other);
          else
            l->OnTriggerExit2D(other);
        } else {
          Collision2D c{&other, &self, other.attachedRigidbody(), &other.gameObject(), relative, e.point};
          if (e.begin)
            l->OnCollisionEnter2D(c);
          else
            l->OnCollisionExit2D(c);
        }
      }
    };
    send(*a, *b, e.relativeVelocity);
    // The second side gets the negated velocity, so each listener sees the other's motion relative
    // to itself. The handles are asked again since the first side's callbacks may have removed a
    // collider.
    if (e.a.get() && e.b.get()) send(*b, *a, -e.relativeVelocity);
  }
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) const {
  auto all = OverlapPointAll(point, layerMask);
  return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> PhysicsWorld::OverlapPointAll(Vec2 point, uint32_t layerMask) const {
  struct Query : b2QueryCallback {
    b2Vec2 p;
    uint32_t mask;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = ColliderOf(f);
      // The query reports fixtures whose bounding boxes touch, so TestPoint decides on the real
      // shape. Box2D's edges and chains contain no points, so edge colliders are never found. The
      // search keeps a collider with several fixtures from being listed twice.
      if (c && ((mask >> c->gameObject().layer()) & 1u) && f->TestPoint(p) &&
          std::find(found.begin(), found.end(), c) == found.end())
        found.push_back(c);
      return true;
    }
  } query;
  query.p = ToB2(point);
  query.mask = layerMask;
  // QueryAABB wants a box, so the point becomes one 0.002 units wide.
  b2AABB box{{point.x - 1e-3f, point.y - 1e-3f}, {point.x + 1e-3f, point.y + 1e-3f}};
  world_->QueryAABB(&query, box);
  // Nearest the camera (lowest z) first, then the most recently created.
  std::stable_sort(query.found.begin(), query.found.end(), [](Collider2D* x, Collider2D* y) {
    return x->transform().position().z < y->transform().position().z;
  });
  return query.found;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) const {
  struct Cast : b2RayCastCallback {
    uint32_t mask;
    RaycastHit2D hit;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
      Collider2D* c = ColliderOf(f);
      if (!c || !((mask >> c->gameObject().layer()) & 1u)) return -1;  // ignore and go on
      hit.collider = c;
      hit.point = FromB2(p);
      hit.normal = FromB2(n);
      hit.fraction = fraction;
      // Returning the fraction shortens the ray to this hit, so any later report is nearer and the
      // last one stored is the nearest.
      return fraction;  // clip: keep looking for nearer ones
    }
  } cast;
  cast.mask = layerMask;
  Vec2 dir = direction.Normalized();
  // Box2D needs a ray of some length. A zero direction or distance counts as a miss, with no
  // collider in the result.
  if (dir.SqrLength() == 0 || distance <= 0) return {};
  Vec2 end = origin + dir * distance;
  world_->RayCast(&cast, ToB2(origin), ToB2(end));
  // The fraction runs along the whole ray: 0.25 of a distance of 8 is a hit 2 units away.
  if (cast.hit.collider) cast.hit.distance = cast.hit.fraction * distance;
  return cast.hit;
}

// ---- bodies ----

Rigidbody2D::~Rigidbody2D() = default;

// Without a world body_ stays null, and the other methods then fall back on settings, the
// transform or doing nothing.
void Rigidbody2D::Awake() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) {
    Log::Error("a physics body needs the physics world: \"" + name() + "\"");
    return;
  }
  b2BodyDef def;
  def.type = settings_.bodyType == BodyType::Dynamic     ? b2_dynamicBody
             : settings_.bodyType == BodyType::Kinematic ? b2_kinematicBody
                                                         : b2_staticBody;
  Vec3 p = transform().position();
  space_ = world->ToWorld(gameObject());
  def.position = ToB2(space_.Apply(p).xy());
  def.angle = transform().rotation() * kDeg2Rad;
  def.gravityScale = settings_.gravityScale;
  def.linearDamping = settings_.linearDrag;
  def.angularDamping = settings_.angularDrag;
  def.fixedRotation = settings_.freezeRotation;
  def.bullet = settings_.bullet;
  // Set before the colliders are rebuilt below, because Attach gives up while the parent's body is
  // null.
  body_ = world->world_->CreateBody(&def);
  // Recorded so that the first SyncTransformsIn does not take the starting pose for a move.
  lastWrittenPosition_ = p;
  lastWrittenRotation_ = transform().rotation();
  world->bodies_.push_back(this);
  // Colliders that woke before their body join it now.
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->isActiveAndEnabled() && c->gameObject().GetComponentInParent<Rigidbody2D>() == this) c->Rebuild();
  // Needed even when no collider joined, as nothing else would then apply the configured mass.
  ApplyMass();
}

void Rigidbody2D::OnEnable() {
  if (body_) body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  // Takes the body out of the simulation but keeps it with its fixtures, so enabling it again
  // needs no rebuild.
  if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!body_ || !world) return;
  // Colliders let go first, or their fixtures_ would point into a destroyed body. Comparing body_
  // leaves out those that belong to another body further down the tree.
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->body_.get() == this) c->Detach();
  // Also destroys the joints on this body; SayGoodbye then clears the pointer in their wheel
  // joint.
  world->world_->DestroyBody(body_);
  body_ = nullptr;
  std::erase(world->bodies_, this);
}

// Puts the configured mass in place of the one Box2D derives from shapes and densities. Adding or
// removing fixtures or changing the type makes Box2D compute its own again, so those paths call
// this afterwards.
void Rigidbody2D::ApplyMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  b2MassData md;
  body_->GetMassData(&md);
  // SetMassData turns a mass of zero or less into 1, so a tiny positive floor is used instead.
  float m = std::max(settings_.mass, 1e-4f);
  b2Vec2 center = centerOfMass_ ? ToB2(*centerOfMass_) : md.center;
  float centralI;
  if (md.mass > 0) {
    // md.I is measured about the body's origin. Taking off mass times squared distance gives the
    // inertia about the centre, which then scales with the mass. With mass 2, I 10 and centre (1,
    // 0) it is 10 - 2 = 8; for a new mass of 4 it is 16.
    centralI = (md.I - md.mass * b2Dot(md.center, md.center)) * (m / md.mass);
  } else {
    centralI = 0.1f * m;  // a body without colliders still turns
  }
  md.mass = m;
  md.center = center;
  // Moved back to the origin, as SetMassData expects. Continuing the example with a centre at
  // (0.5, 0): 16 + 4 * 0.25 = 17.
  md.I = centralI + m * b2Dot(center, center);
  body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(BodyType type) {
  // Stored first, so a change made before Awake still shapes the body.
  settings_.bodyType = type;
  if (!body_) return;
  body_->SetType(type == BodyType::Dynamic     ? b2_dynamicBody
                 : type == BodyType::Kinematic ? b2_kinematicBody
                                               : b2_staticBody);
  ApplyMass();
}

Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : Vec2{}; }
void Rigidbody2D::SetVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity(ToB2(v));
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRad2Deg : 0; }
void Rigidbody2D::SetAngularVelocity(float dps) {
  if (body_) body_->SetAngularVelocity(dps * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!body_) return;
  // An impulse changes the velocity at once: 6 on a mass of 2 adds 3. A force of 6 acts over the
  // next step and adds 0.06 with dt 0.02. The true argument wakes a sleeping body.
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  else
    body_->ApplyForceToCenter(ToB2(force), true);
}

// The point is in world units; off the centre of mass, the push also turns the body.
void Rigidbody2D::AddForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyLinearImpulse(ToB2(force), ToB2(point), true);
  else
    body_->ApplyForce(ToB2(force), ToB2(point), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

void Rigidbody2D::SetGravityScale(float scale) {
  settings_.gravityScale = scale;
  if (body_) body_->SetGravityScale(scale);
}

void Rigidbody2D::SetDrag(float drag) {
  settings_.linearDrag = drag;
  if (body_) body_->SetLinearDamping(drag);
}

// With a body this is Box2D's figure, which is 0 for static and kinematic bodies whatever the
// settings say.
float Rigidbody2D::mass() const { return body_ ? body_->GetMass() : settings_.mass; }
void Rigidbody2D::SetMass(float m) {
  settings_.mass = m;
  ApplyMass();
}

Vec2 Rigidbody2D::centerOfMass() const { return body_ ? FromB2(body_->GetLocalCenter()) : Vec2{}; }
void Rigidbody2D::SetCenterOfMass(Vec2 local) {
  // Stays in force for later ApplyMass calls, in place of the centre that the shapes give.
  centerOfMass_ = local;
  ApplyMass();
}
Vec2 Rigidbody2D::worldCenterOfMass() const { return body_ ? FromB2(body_->GetWorldCenter()) : Vec2{}; }
Vec2 Rigidbody2D::position() const {
  return body_ ? FromB2(body_->GetPosition()) : space_.Apply(transform().position()).xy();
}
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRad2Deg : transform().rotation(); }
// Just a request: the next OnFixedStep carries it out and clears it, and a later call before that
// replaces it.
void Rigidbody2D::MovePosition(Vec2 p) { movePosition_ = p; }
void Rigidbody2D::MoveRotation(float degrees) { moveRotation_ = degrees; }
bool Rigidbody2D::simulated() const { return body_ && body_->IsEnabled(); }

// Moves object and body at once, without sweeping through what lies between. p is in world units
// and goes through the inverse space for the transform. The pose is recorded as written, so the
// next sync does not apply it again.
void Rigidbody2D::SetPose(Vec2 p, float degrees) {
  Transform& t = transform();
  Vec3 own = space_.Inverse().Apply(Vec3(p, 0));
  t.SetPosition({own.x, own.y, t.position().z});
  t.SetRotation(degrees);
  if (!body_) return;
  body_->SetTransform(ToB2(p), degrees * kDeg2Rad);
  lastWrittenPosition_ = t.position();
  lastWrittenRotation_ = t.rotation();
}

// ---- colliders ----

Collider2D::~Collider2D() = default;

void Collider2D::OnEnable() { Attach(); }
void Collider2D::OnDisable() { Detach(); }
void Collider2D::OnDestroy() { Detach(); }

void Collider2D::Attach() {
  PhysicsWorld* world = PhysicsWorld::Current();
  // A collider that already has fixtures is left alone, so a repeated call adds no duplicates.
  if (!world || !fixtures_.empty()) return;
  Rigidbody2D* rb = gameObject().GetComponentInParent<Rigidbody2D>();
  if (rb && !rb->body_) return;  // the body gathers its colliders when it wakes
  b2Body* target;
  Affine2 toBody;
  // Shapes are built in world units: through the object's space, then into the body's frame.
  const Affine2 toWorld = world->ToWorld(gameObject()) * transform().localToWorld();
  if (rb) {
    body_ = rb;
    target = rb->body_;
    // Where the collider lies as seen from the body: with the body at (10, 0) and the collider at
    // (12, 0), unrotated, it is (2, 0). The body's pose has no scale, so the scale remains in this
    // matrix and ends up in the shapes.
    toBody = WorldPoseOf(*world, rb->transform()).Inverse() * toWorld;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    Affine2 pose = WorldPoseOf(*world, transform());
    def.position = {pose.tx, pose.ty};
    def.angle = transform().rotation() * kDeg2Rad;
    // Marks the body as this collider's own. SyncTransformsIn moves bodies by this mark and Detach
    // destroys them by it.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    target = world->world_->CreateBody(&def);
    toBody = pose.Inverse() * toWorld;
  }
  // The offset is applied innermost, so it turns and scales with the object.
  BuildShapes(*target, toBody * Affine2::TRS({offset_.x, offset_.y, 0}, 0, {1, 1, 1}));
  if (rb) rb->ApplyMass();
}

void Collider2D::Detach() {
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  // Read before the fixtures go, as they are the way to the collider's own static body.
  b2Body* owner = fixtures_.empty() ? nullptr : fixtures_.front()->GetBody();
  for (b2Fixture* f : fixtures_) f->GetBody()->DestroyFixture(f);
  fixtures_.clear();
  // A Rigidbody2D's body carries no such mark and stays.
  if (owner && owner->GetUserData().pointer == reinterpret_cast<uintptr_t>(this)) world->world_->DestroyBody(owner);
  if (Rigidbody2D* rb = body_.get()) rb->ApplyMass();
  body_.reset();
}

// Box2D fixtures are not reshaped in place here; they are dropped and built anew. A disabled
// collider stays detached until OnEnable.
void Collider2D::Rebuild() {
  Detach();
  if (isActiveAndEnabled()) Attach();
}

void Collider2D::AddFixture(b2Body& body, const b2Shape& shape) {
  b2FixtureDef def;
  def.shape = &shape;
  def.isSensor = isTrigger_;
  def.friction = material_.friction;
  def.restitution = material_.bounciness;
  def.density = material_.density;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  // CreateFixture copies the shape, so callers can pass one from their stack.
  fixtures_.push_back(body.CreateFixture(&def));
}

void Collider2D::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  for (b2Fixture* f : fixtures_) f->SetSensor(trigger);
}

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  if (!fixtures_.empty()) Rebuild();
}

void Collider2D::SetMaterial(Material m) {
  material_ = m;
  for (b2Fixture* f : fixtures_) {
    f->SetFriction(m.friction);
    f->SetRestitution(m.bounciness);
    f->SetDensity(m.density);
  }
  if (Rigidbody2D* rb = body_.get()) rb->ApplyMass();
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  return std::any_of(fixtures_.begin(), fixtures_.end(), [&](b2Fixture* f) { return f->TestPoint(ToB2(p)); });
}

void CircleCollider2D::SetRadius(float r) {
  radius_ = r;
  if (!fixtures().empty()) Rebuild();
}

void CircleCollider2D::BuildShapes(b2Body& body, const Affine2& toBody) {
  b2CircleShape shape;
  Vec3 c = toBody.Apply({0, 0, 0});
  shape.m_p = {c.x, c.y};
  // Lengths of the transformed x and y axes. A Box2D circle cannot be stretched, so the larger
  // scale wins: radius 0.5 under a scale of 2 by 3 becomes 1.5.
  float sx = std::hypot(toBody.a, toBody.c), sy = std::hypot(toBody.b, toBody.d);
  shape.m_radius = std::max(radius_ * std::max(sx, sy), 1e-3f);
  AddFixture(body, shape);
}

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = size;
  if (!fixtures().empty()) Rebuild();
}

void BoxCollider2D::BuildShapes(b2Body& body, const Affine2& toBody) {
  Vec2 h = size_ * 0.5f;
  b2Vec2 points[4];
  const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
  for (int i = 0; i < 4; ++i) {
    // Each corner is transformed by itself, so rotation and uneven scale are kept. Set builds a
    // convex hull, so a mirrored scale that reverses the corner order does no harm.
    Vec3 p = toBody.Apply({corners[i].x, corners[i].y, 0});
    points[i] = {p.x, p.y};
  }
  b2PolygonShape shape;
  shape.Set(points, 4);
  AddFixture(body, shape);
}

void PolygonCollider2D::BuildShapes(b2Body& body, const Affine2& toBody) {
  // Outside this range no fixture is made. Within it Set takes the convex hull, so a dent in the
  // outline is filled.
  if (points_.size() < 3 || points_.size() > b2_maxPolygonVertices) {
    Log::Warning("polygon collider on \"" + name() + "\" needs 3 to 8 points");
    return;
  }
  std::vector<b2Vec2> pts;
  for (Vec2 p : points_) {
    Vec3 q = toBody.Apply({p.x, p.y, 0});
    pts.push_back({q.x, q.y});
  }
  b2PolygonShape shape;
  shape.Set(pts.data(), static_cast<int32>(pts.size()));
  AddFixture(body, shape);
}

void EdgeCollider2D::BuildShapes(b2Body& body, const Affine2& toBody) {
  if (points_.size() < 2) {
    Log::Warning("edge collider on \"" + name() + "\" needs 2 points or more");
    return;
  }
  std::vector<b2Vec2> pts;
  for (Vec2 p : points_) {
    Vec3 q = toBody.Apply({p.x, p.y, 0});
    pts.push_back({q.x, q.y});
  }
  // A loop is one chain fixture, solid on the side its winding gives. Two points cannot close a
  // loop and fall through to the single open edge below.
  if (loop_ && pts.size() >= 3) {
    b2ChainShape shape;
    shape.CreateLoop(pts.data(), static_cast<int32>(pts.size()));
    AddFixture(body, shape);
    return;
  }
  // Open edges are solid from both sides (Box2D's open chains are one-sided).
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    b2EdgeShape edge;
    edge.SetTwoSided(pts[i], pts[i + 1]);
    AddFixture(body, edge);
  }
}

// ---- wheel joint ----

WheelJoint2D::~WheelJoint2D() = default;

// Waits for Start because Create needs the native bodies that Rigidbody2D::Awake makes.
void WheelJoint2D::Start() { Create(); }

void WheelJoint2D::Create() {
  PhysicsWorld* world = PhysicsWorld::Current();
  Rigidbody2D* chassis = GetComponent<Rigidbody2D>();
  Rigidbody2D* wheel = settings_.connectedBody.get();
  // An existing joint makes a repeated call return quietly; a missing part is logged and leaves
  // joint_ null.
  if (joint_ || !world || !chassis || !wheel || !chassis->native() || !wheel->native()) {
    if (!joint_) Log::Warning("wheel joint on \"" + name() + "\" needs a body and a connected body");
    return;
  }
  b2WheelJointDef def;
  // The axis is set in the chassis's frame, while Initialize takes a world direction.
  b2Vec2 axis = chassis->native()->GetWorldVector(ToB2(settings_.axis.Normalized()));
  // The anchor is the wheel's centre, and the present distance becomes translation 0, from which
  // the limits count.
  def.Initialize(chassis->native(), wheel->native(), wheel->native()->GetPosition(), axis);
  // Turns frequency and damping ratio into spring constants using both bodies' masses, so it has
  // to follow Initialize, which fills in the bodies.
  b2LinearStiffness(def.stiffness, def.damping, settings_.frequency, settings_.dampingRatio, def.bodyA, def.bodyB);
  def.enableMotor = settings_.useMotor;
  def.motorSpeed = settings_.motor.motorSpeed * kDeg2Rad;
  def.maxMotorTorque = settings_.motor.maxMotorTorque;
  def.enableLimit = settings_.useLimits;
  def.lowerTranslation = settings_.lowerTranslation;
  def.upperTranslation = settings_.upperTranslation;
  // The address of the member, not the joint, so SayGoodbye can clear it.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&joint_);
  joint_ = world->native().CreateJoint(&def);
}

void WheelJoint2D::OnDestroy() {
  PhysicsWorld* world = PhysicsWorld::Current();
  // joint_ is already null if one of the bodies was destroyed first.
  if (joint_ && world) world->native().DestroyJoint(joint_);
  joint_ = nullptr;
}

void WheelJoint2D::SetMotor(JointMotor2D motor) {
  // Kept in settings as well, so a value set before Start reaches the joint when it is created.
  settings_.motor = motor;
  if (auto* j = static_cast<b2WheelJoint*>(joint_)) {
    j->SetMotorSpeed(motor.motorSpeed * kDeg2Rad);
    j->SetMaxMotorTorque(motor.maxMotorTorque);
  }
}

void WheelJoint2D::SetUseMotor(bool use) {
  settings_.useMotor = use;
  if (auto* j = static_cast<b2WheelJoint*>(joint_)) j->EnableMotor(use);
}

float WheelJoint2D::jointTranslation() const {
  auto* j = static_cast<b2WheelJoint*>(joint_);
  return j ? j->GetJointTranslation() : 0;
}

// Wheel speed against the chassis in degrees per second, or 0 without a joint.
float WheelJoint2D::jointSpeed() const {
  auto* j = static_cast<b2WheelJoint*>(joint_);
  return j ? j->GetJointAngularSpeed() * kRad2Deg : 0;
}

}  // namespace engine
