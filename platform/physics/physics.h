#pragma once
// 2D physics on Box2D. World units and degrees at this interface (Box2D's
// radians stay inside). The world steps in the engine's fixed step (0.02 s):
// FixedUpdate of behaviours, then the physics step, then contact callbacks,
// delivered after the step so no behaviour changes the world inside the solver.
//
// Components: Rigidbody2D on an object, colliders on it or its children (a
// collider with no body above it is static). A behaviour that wants contact
// callbacks derives from ContactListener2D as well as Behaviour; callbacks
// reach the listeners on the collider's object and on its body's object.
//
// Objects whose transforms are not in world units (UI under a screen-overlay
// canvas has screen pixels) simulate in world units all the same, through the
// world's object space (SetObjectSpace): a body there falls under the same
// gravity, takes impulses and velocities in world units, and meets world
// colliders where it is seen; its object's position is written back in its
// own space.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/engine.h"

class b2Body;
class b2Fixture;
class b2Joint;
class b2World;
class b2Shape;

namespace engine {

class Collider2D;
class Rigidbody2D;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // ours
  Rigidbody2D* rigidbody = nullptr;     // the other body, if any
  GameObject* gameObject = nullptr;     // the other collider's object
  Vec2 relativeVelocity;
  Vec2 point;  // a contact point, world units
};

struct ContactListener2D {
  virtual ~ContactListener2D() = default;
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point, normal;
  float distance = 0, fraction = 0;
  explicit operator bool() const { return collider != nullptr; }
};

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Vec2 gravity = {0, -9.81f});
  ~PhysicsWorld() override;
  static PhysicsWorld* Current();  // of the current engine; nullptr without physics

  // From an object's transform space to world units (a uniform scale and an
  // offset); nullopt for objects already in world units.
  using ObjectSpace = std::function<std::optional<Affine2>(const GameObject&)>;
  void SetObjectSpace(ObjectSpace space) { objectSpace_ = std::move(space); }
  Affine2 ToWorld(const GameObject& object) const;

  Vec2 gravity() const;
  void SetGravity(Vec2 g);
  // Layers 0..31; by default every layer collides with every layer.
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool LayersCollide(int layerA, int layerB) const;

  Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers) const;
  std::vector<Collider2D*> OverlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers) const;
  RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask = kAllLayers) const;

  void OnFixedStep(float dt) override;

  b2World& native() { return *world_; }

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  struct Contacts;
  void SyncTransformsIn();
  void SyncTransformsOut();
  void Deliver();
  b2Body* StaticBody();

  std::unique_ptr<b2World> world_;
  std::unique_ptr<Contacts> contacts_;
  std::array<uint32_t, 32> matrix_;
  std::vector<Rigidbody2D*> bodies_;
  b2Body* staticBody_ = nullptr;
  ObjectSpace objectSpace_;
};

class Rigidbody2D : public Behaviour {
 public:
  struct Settings {
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;  // spread over the colliders by density
    float gravityScale = 1;
    float linearDrag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool bullet = false;  // continuous collision for fast pucks and balls
  };
  Rigidbody2D() = default;
  explicit Rigidbody2D(Settings settings) : settings_(settings) {}
  ~Rigidbody2D() override;

  BodyType bodyType() const { return settings_.bodyType; }
  void SetBodyType(BodyType type);
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void SetAngularVelocity(float degreesPerSecond);
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  float gravityScale() const { return settings_.gravityScale; }
  void SetGravityScale(float scale);
  float drag() const { return settings_.linearDrag; }
  void SetDrag(float drag);
  float mass() const;
  void SetMass(float mass);
  Vec2 centerOfMass() const;  // local
  void SetCenterOfMass(Vec2 local);
  Vec2 worldCenterOfMass() const;
  Vec2 position() const;
  float rotation() const;
  // Positions, velocities, forces and impulses are in world units, also for a
  // body whose object lives in another space (see SetObjectSpace).
  // Moves a kinematic (or any) body to a pose during the next step, with velocity.
  void MovePosition(Vec2 position);
  void MoveRotation(float degrees);
  void SetPose(Vec2 position, float degrees);  // teleport
  bool simulated() const;

  b2Body* native() const { return body_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  void ApplyMass();
  Settings settings_;
  b2Body* body_ = nullptr;
  std::optional<Vec2> movePosition_;
  std::optional<float> moveRotation_;
  Vec3 lastWrittenPosition_;  // in the object's own space
  float lastWrittenRotation_ = 0;
  Affine2 space_;  // the object's space to world units, as of the last step
  std::optional<Vec2> centerOfMass_;
};

class Collider2D : public Behaviour {
 public:
  struct Material {
    float friction = 0.4f;
    float bounciness = 0;
    float density = 1;
  };
  ~Collider2D() override;
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  Material material() const { return material_; }
  void SetMaterial(Material m);
  Rigidbody2D* attachedRigidbody() const { return body_.get(); }
  bool OverlapPoint(Vec2 worldPoint) const;
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

 protected:
  Collider2D() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Adds this collider's shapes to `body`, in the body's local frame given by `toBody`.
  virtual void BuildShapes(b2Body& body, const Affine2& toBody) = 0;
  void AddFixture(b2Body& body, const b2Shape& shape);
  void Rebuild();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  void Attach();
  void Detach();
  bool isTrigger_ = false;
  Vec2 offset_;
  Material material_;
  Handle<Rigidbody2D> body_;
  std::vector<b2Fixture*> fixtures_;
};

class CircleCollider2D : public Collider2D {
 public:
  explicit CircleCollider2D(float radius = 0.5f) : radius_(radius) {}
  float radius() const { return radius_; }
  void SetRadius(float r);

 protected:
  void BuildShapes(b2Body& body, const Affine2& toBody) override;

 private:
  float radius_;
};

class BoxCollider2D : public Collider2D {
 public:
  explicit BoxCollider2D(Vec2 size = {1, 1}) : size_(size) {}
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void BuildShapes(b2Body& body, const Affine2& toBody) override;

 private:
  Vec2 size_;
};

// A convex polygon of up to 8 points (Box2D's limit), counter-clockwise.
class PolygonCollider2D : public Collider2D {
 public:
  explicit PolygonCollider2D(std::vector<Vec2> points) : points_(std::move(points)) {}

 protected:
  void BuildShapes(b2Body& body, const Affine2& toBody) override;

 private:
  std::vector<Vec2> points_;
};

// A line of edges (ground lines, hills), solid from both sides; `loop` closes it
// into a chain that collides on one side only: wind a container clockwise.
class EdgeCollider2D : public Collider2D {
 public:
  explicit EdgeCollider2D(std::vector<Vec2> points, bool loop = false) : points_(std::move(points)), loop_(loop) {}

 protected:
  void BuildShapes(b2Body& body, const Affine2& toBody) override;

 private:
  std::vector<Vec2> points_;
  bool loop_;
};

struct JointMotor2D {
  float motorSpeed = 0;  // degrees per second
  float maxMotorTorque = 10000;
};

// Joins this object's body (the chassis) to `connectedBody` (the wheel), which
// rolls about its centre and slides along `axis` on a spring.
class WheelJoint2D : public Behaviour {
 public:
  struct Settings {
    Handle<Rigidbody2D> connectedBody;
    Vec2 axis = {0, 1};   // suspension direction, in this body's frame
    float frequency = 4;  // suspension spring, Hz
    float dampingRatio = 0.7f;
    bool useMotor = false;
    JointMotor2D motor;
    // Suspension travel along `axis`, world units from where the wheel was joined.
    bool useLimits = false;
    float lowerTranslation = 0, upperTranslation = 0;
  };
  explicit WheelJoint2D(Settings settings) : settings_(std::move(settings)) {}
  ~WheelJoint2D() override;
  JointMotor2D motor() const { return settings_.motor; }
  void SetMotor(JointMotor2D motor);
  bool useMotor() const { return settings_.useMotor; }
  void SetUseMotor(bool use);
  Rigidbody2D* connectedBody() const { return settings_.connectedBody.get(); }
  float jointSpeed() const;        // degrees per second
  float jointTranslation() const;  // along the axis, world units from where the wheel was joined

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Create();
  Settings settings_;
  b2Joint* joint_ = nullptr;
};

}  // namespace engine
