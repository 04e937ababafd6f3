/*
 * Maps the names of button actions to callables that a scene's buttons can run. Make finds the
 * name in a constant table and calls its maker with a reference to the owning object, and the
 * maker returns a closure. The closures look up the controllers, handlers and store when they run,
 * not when they are made, and do nothing if what they need is gone. Actions that depend on the
 * owner go through OwnerRef, which notices when the object has died.
 */
#include "game/scene_actions.h"

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "ads/mediation_manager.h"
#include "environment/environment_controller.h"
#include "flow/game_controller.h"
#include "input/ui_touch_handler.h"
#include "level/level_controller.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/transform.h"
#include "ui/store_manager.h"

namespace unpark {
namespace {

using Action = SceneActions::Action;

// The owner, while it lives.
struct OwnerRef {
  // A plain pointer that must not be followed directly, since the object may be destroyed while an
  // action still holds it. Get checks `lifetime` first.
  const GameObject* object;
  std::weak_ptr<void> lifetime;

  const GameObject* Get() const { return lifetime.expired() ? nullptr : object; }
};

// Searches the owner's scene at each call, so a handler created or replaced after the action was
// made is still found. Null when the owner is gone or the scene has no handler.
UITouchHandler* TouchHandler(const OwnerRef& owner) {
  const GameObject* object = owner.Get();
  return object ? object->scene().FindObjectOfType<UITouchHandler>(true) : nullptr;
}

Action Play(OwnerRef owner) {
  // Captured by value, because the action outlives this call and its parameter.
  return [owner] {
    if (UITouchHandler* handler = TouchHandler(owner)) handler->OnPlayClick();
  };
}

Action Restart(OwnerRef owner) {
  return [owner] {
    if (UITouchHandler* handler = TouchHandler(owner)) handler->OnClick_Restart();
  };
}

// The owner is not needed here, but the parameter stays so that every maker has the one signature
// the table stores.
Action Next(OwnerRef) {
  return [] {
    if (GameController::instance) GameController::instance->NextLevel(true);
  };
}

Action Replay(OwnerRef) {
  return [] { GameController::ReplayLevel(); };
}

// The rewarded advert's grant raises the skip flag first; without an ads SDK the button
// grants it at once.
Action Skip(OwnerRef) {
  return [] {
    // Both are needed, so they are checked together: the flag is never raised without Skip_Finish
    // following it.
    if (!MediationManager::instance || !GameController::instance) return;
    MediationManager::instance->isSkip_Level = true;
    GameController::instance->Skip_Finish();
  };
}

Action AcceptEnvironment(OwnerRef) {
  return [] {
    if (EnvironmentController* field = LevelController::Environment()) {
      field->OnClick_AcceptEnvButton();
    }
  };
}

Action ShowStartPanel(OwnerRef) {
  return [] {
    if (EnvironmentController* field = LevelController::Environment()) field->ShowStartPanel();
  };
}

Action OpenInput(OwnerRef) {
  return [] { UITouchHandler::SetEnabled(true); };
}

Action ClosePanel(OwnerRef owner) {
  return [owner] {
    const GameObject* object = owner.Get();
    if (!object) return;
    // The panel is the parent of the owner, so a button must sit directly under the panel it
    // closes. An owner without a parent closes nothing.
    if (Transform* panel = object->transform().parent()) panel->gameObject().SetActive(false);
  };
}

// ---- Boosters ----

template <void (LevelController::*press)()>
Action OnLevelController(OwnerRef) {
  return [] {
    // The method is a template argument, so each booster gets its own plain function for the table
    // without a hand-written maker.
    if (LevelController::instance) (LevelController::instance->*press)();
  };
}

// The booster panels' advert buttons. With no ads SDK the reward comes at once, as the
// reward dispatch would grant it, and the panel closes.
template <void (LevelController::*ask)(), void (LevelController::*reward)()>
Action RewardedBooster(OwnerRef owner) {
  return [owner] {
    LevelController* level = LevelController::instance;
    if (!level) return;
    (level->*ask)();
    (level->*reward)();
    // Looked up only after the reward, so the reward does not depend on the owner still being
    // alive; only closing the panel does.
    const GameObject* object = owner.Get();
    if (object && object->transform().parent()) {
      object->transform().parent()->gameObject().SetActive(false);
    }
  };
}

// ---- The coin store ----

template <auto run>
Action OnStore(OwnerRef owner) {
  return [owner] {
    const GameObject* object = owner.Get();
    Store_Manager* store = object ? object->scene().FindObjectOfType<Store_Manager>(true) : nullptr;
    // std::invoke accepts both a Store_Manager method and a free function taking the store, which
    // lets the Buy functions below share this maker.
    if (store) std::invoke(run, *store);
  };
}

// The trail number is fixed at compile time, as a table entry is a bare function pointer and has
// no room for an argument.
template <int kTrail>
void BuyTrail(Store_Manager& store) {
  store.OnClick_BuyCoin_Store_Particle(kTrail);
}

void BuyRemover(Store_Manager& store) {
  store.OnClick_BuyCoin_Store_HurdleRemove(0);
}

using Maker = Action (*)(OwnerRef);
// The names are what callers pass to Make, so renaming one breaks the buttons that ask for it. The
// array size has to be raised along with each new row.
constexpr std::array<std::pair<std::string_view, Maker>, 25> kActions{{
    {"play", &Play},
    {"restart", &Restart},
    {"next", &Next},
    {"replay", &Replay},
    {"skip", &Skip},
    {"acceptEnvironment", &AcceptEnvironment},
    {"showStartPanel", &ShowStartPanel},
    {"openInput", &OpenInput},
    {"closePanel", &ClosePanel},
    {"removeHurdle", &OnLevelController<&LevelController::Remove_Hurdle>},
    {"hammer", &OnLevelController<&LevelController::OnClick_Hammer_Button>},
    {"rewardedHurdle", &RewardedBooster<&LevelController::OnClick_Add_Rewardedhurdle_Count,
                                        &LevelController::AddHurdle_RomoveCount>},
    {"rewardedHammer", &RewardedBooster<&LevelController::OnClick_Add_RewardedHammer_Count,
                                        &LevelController::Add_Hammer_Count>},
    {"openStore", &OnStore<&Store_Manager::OnClick_Store_Button>},
    {"storeTrails", &OnStore<&Store_Manager::OnClick_Particle_Button>},
    {"storeGadgets", &OnStore<&Store_Manager::OnClick_Gadget_Button>},
    {"closeStore", &OnStore<&Store_Manager::OnClick_Cross_Button>},
    {"buyRemover", &OnStore<&BuyRemover>},
    {"buyHammer", &OnStore<&Store_Manager::OnClick_BuyCoin_Store_Hammer>},
    {"buyTrail0", &OnStore<&BuyTrail<0>>},
    {"buyTrail1", &OnStore<&BuyTrail<1>>},
    {"buyTrail2", &OnStore<&BuyTrail<2>>},
    {"buyTrail3", &OnStore<&BuyTrail<3>>},
    {"buyTrail4", &OnStore<&BuyTrail<4>>},
    {"buyTrail5", &OnStore<&BuyTrail<5>>},
}};

}  // namespace

// In table order. The views point at string literals, so they stay valid for the whole run.
std::vector<std::string_view> SceneActions::Names() {
  std::vector<std::string_view> names;
  for (const auto& [name, maker] : kActions) names.push_back(name);
  return names;
}

// Names must match exactly, including case. An unknown name gives no action, which a caller can
// tell apart from an action that does nothing when run.
std::optional<Action> SceneActions::Make(std::string_view name, const GameObject& owner) {
  for (const auto& [known, maker] : kActions) {
    if (known == name) return maker(OwnerRef{&owner, owner.lifetime()});
  }
  return std::nullopt;
}

}  // namespace unpark
