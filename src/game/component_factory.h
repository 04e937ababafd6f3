#pragma once

// Adds the components of a template object from their JSON descriptions, by type name:
//
//   { "type": "BoxCollider", "size": [0.8, 0.8, 1.8], "center": [0, 0.4, 0] }
//
// Types and their fields (every field may be left out and keeps the component's default,
// unless marked required; every component also takes "enabled"):
//   Rigidbody         isKinematic, useGravity (bools), mass (> 0), drag (≥ 0)
//   BoxCollider       size [x, y, z] (each > 0), center [x, y, z], isTrigger
//   MeshRenderer      mesh (text), material (a name of the file's "materials"),
//                     boundsCenter, boundsSize
//   ParticleSystem    duration (seconds, ≥ 0; 0 plays until stopped)
//   Animator          no fields
//   MovableController acceleration, maxSpeed (required, > 0); movableRenderer,
//                     collidablePart, hitParticle (required references); EmojiParticles,
//                     exhaustParticle (lists of references)
//   ObstacleController collidablePart (required reference), movablePart, blockingCollider
//                     (references, required when isMoving), collisionAnimation,
//                     collisionParticle (references), isMoving (bool), movementData (list
//                     of { "easeFunction", "duration", "position", "isInteractable" })
//   ObstacleCollisionAnimation  no fields (it finds the animator on its own object)
//   ObstacleCollisionParticle   particle (required reference), changeRotation (bool)
//
// The scene's own pieces:
//   Camera            fieldOfView (degrees, 0 < fov < 180), nearClipPlane, farClipPlane
//                     (> 0), pixelSize [width, height] (whole pixels, ≥ 1)
//   CameraController  onStartupZoomFinished (list of action names, see scene_actions.h)
//   GameController    no fields; it reads the scene's level assets and event system
//   LevelController   environment (required reference to the EnvironmentController)
//   EnvironmentController  topEnvironment, rightEnvironment, bottomEnvironment,
//                     leftEnvironment (required lists of references, one per theme, all
//                     the same length); leftBorder, topBorder, rightBorder, bottomBorder,
//                     topRoad, rightRoad, bottomRoad, leftRoad, topRoadEndPoint,
//                     rightRoadEndPoint, bottomRoadEndPoint, leftOutRoadEndPoint,
//                     bottomParking, middleParking, topParking (required references);
//                     parkingPatternMaterial (required material name); blendDuration (> 0);
//                     CubeDistance (list of references); Fail_Panel,
//                     ChangeEnvironment_Panel (object references); currentEnvironmentIndex.
//                     Its waypoint positions are the level assets' own.
//   EnvironmentStartPanel  startCanvasGroup (reference)
//   EnvironmentWinPanel    winCanvasGroup (reference)
//   LevelEndScreens   Complete_Panel, BackToMainMenu (object references), Complete_Sound
//   UIController      replayButton, skipButton (object references)
//   CanvasGroup       alpha (0 to 1)
//   Button            name (text, unique; the runner presses the button by it),
//                     interactable (bool), onClick (list of action names)
//   Index_Passer      Process { "PointIndex": whole number ≥ 0, "Point": reference }
//   JettSound         Jett_Sound (required reference to an AudioSource)
//   Off_Move_AbleObjects   jettSound (required reference to a JettSound)
//   AudioSource, Barrier_Open_Close, LevelPoolHandler, LevelObjectsSpawner, UITouchHandler,
//   TutorialController, NumberOfTries, UnlockBonusLevels, MediationManager,
//   FirebaseConnection, AnalyticsMediator, GameAudioController   no fields
//
// A reference names an object by its path of child names below the object that carries
// the component: "Body", "Body/Mesh", or "" for that object itself; a path with a leading
// "/" starts at the file's root objects instead: "/Field/Roads/TopRoad". It points at the
// object itself for an object field, at its transform, or at the component of the
// field's type on that object. References are resolved once the whole file exists
// (`ResolveReferences`), so they may point at objects described later in the file.
//
// Every problem (unknown type, unknown field, wrong type, bad value, bad reference) goes
// to the reader's error list with its JSON path; nothing throws.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "level/json_asset_reader.h"

namespace unpark {

class EventSystem;
class GameObject;
class Material;
struct LevelAssets;

class ComponentFactory {
 public:
  using Json = JsonAssetReader::Json;
  using Materials = std::unordered_map<std::string, std::shared_ptr<Material>>;

  // What the scene file's components take from the scene they are built into. Templates
  // need none of it.
  struct SceneContext {
    const LevelAssets* assets = nullptr;  // read by the game and the field
    EventSystem* events = nullptr;        // named buttons are registered here
    // Filled in: what the camera runs when its start-up zoom has ended.
    std::function<void()> startupZoomFinished;
  };

  // `materials` are the file's materials by name; both, and `context`, must outlive the
  // factory.
  ComponentFactory(JsonAssetReader& json, const Materials& materials,
                   SceneContext* context = nullptr)
      : json_(json), materials_(materials), context_(context) {}

  // Adds the component described by `description` (whose JSON pointer is `path`) to `object`.
  void Add(const Json& description, const std::string& path, GameObject& object);

  // The file's root objects, where references with a leading "/" start. Set before
  // `ResolveReferences`.
  void SetRoots(std::vector<GameObject*> roots) { roots_ = std::move(roots); }

  // Points every recorded reference at its target; reports those that do not resolve.
  void ResolveReferences();

  // The type names `Add` knows, for messages.
  static std::vector<std::string_view> TypeNames();

  // The object at `path` below `from` ("" is `from`), or null.
  static GameObject* FindByPath(GameObject& from, std::string_view path);
  // The same, where a path with a leading "/" starts at the object among `roots` named by
  // its first part.
  static GameObject* Resolve(GameObject& from, std::string_view path,
                             const std::vector<GameObject*>& roots);

 private:
  struct Reader;
  struct PendingReference {
    GameObject* from = nullptr;
    std::string reference;                    // the path of child names
    std::string json_path;                    // where the reference was written
    std::function<bool(GameObject&)> assign;  // false when the target lacks the component
    std::string type_name;
  };
  using Adder = void (ComponentFactory::*)(Reader&);

  static const std::vector<std::pair<std::string_view, Adder>>& Adders();

  template <typename T>
  void Reference(Reader& reader, std::string_view key, T*& field, bool required);
  template <typename T>
  void ReferenceList(Reader& reader, std::string_view key, std::vector<T*>& field,
                     bool required = false);
  template <typename T>
  void Defer(GameObject& from, std::string reference, std::string json_path, T*& field);
  // The actions named by the list at `key`, run in order by the returned binding.
  std::vector<std::function<void()>> Actions(Reader& reader, std::string_view key);
  std::shared_ptr<Material> MaterialNamed(Reader& reader, std::string_view key, bool required);
  const LevelAssets* Assets(Reader& reader);

  void AddRigidbody(Reader& reader);
  void AddBoxCollider(Reader& reader);
  void AddMeshRenderer(Reader& reader);
  void AddParticleSystem(Reader& reader);
  void AddAnimator(Reader& reader);
  void AddMovableController(Reader& reader);
  void AddObstacleController(Reader& reader);
  void AddObstacleCollisionAnimation(Reader& reader);
  void AddObstacleCollisionParticle(Reader& reader);

  void AddCamera(Reader& reader);
  void AddCameraController(Reader& reader);
  void AddGameController(Reader& reader);
  void AddUIController(Reader& reader);
  void AddLevelController(Reader& reader);
  void AddEnvironmentController(Reader& reader);
  void AddEnvironmentStartPanel(Reader& reader);
  void AddEnvironmentWinPanel(Reader& reader);
  void AddLevelEndScreens(Reader& reader);
  void AddCanvasGroup(Reader& reader);
  void AddButton(Reader& reader);
  void AddIndexPasser(Reader& reader);
  void AddJettSound(Reader& reader);
  void AddOffMoveAbleObjects(Reader& reader);
  template <typename T>
  void AddPlain(Reader& reader);

  JsonAssetReader& json_;
  const Materials& materials_;
  SceneContext* context_;
  std::vector<GameObject*> roots_;
  std::vector<PendingReference> pending_;
  std::set<std::string, std::less<>> button_names_;
};

}  // namespace unpark
