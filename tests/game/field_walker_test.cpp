/*
 * Exercises FieldWalker with a made-up component, checking how a table of fields turns JSON into
 * member values and problems. Walk builds the objects, runs the walker over one JSON text and
 * returns the component together with the collected errors. The tests then compare both sides: a
 * refused value must be reported at its path and must not reach the component. Objects belong to
 * the Scene each test owns, so that scene must outlive the returned pointer.
 */
#include "scene_data/field_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace unpark {
namespace {

// A component whose table uses the parts no shipped component combines: a requirement
// that depends on a field above it, a rule that reads the component, a check that only
// runs for a given key, and a list of records.
class Gadget final : public ComponentOf<Gadget> {
 public:
  // One entry of the record list. In the table the seconds carry a sign rule, while the vector has
  // none.
  struct Step {
    float seconds = 0.0f;
    Vec3 to{0.0f};
  };
  // The defaults already satisfy the table's rules: slot 0 is below slots 2, and count and both
  // box values are above 0. A test can therefore give only the fields it is about.
  bool armed = false;
  int slots = 2;
  int slot = 0;
  Transform* anchor = nullptr;
  std::vector<Step> steps;
  int count = 1;
  int spare = 0;
  int price = 0;
  float share = 0.0f;
  Vec2Int box{1, 1};
  Vec2 spot{0.0f};
  std::string mesh;
  std::string sprite;

  static const ComponentFields& Fields() {
    // The table is built once and shared by every Gadget, so its rules take the component as an
    // argument. Order matters: armed stands before anchor and slots before slot, because those
    // rules read the earlier member from the component. With slot moved above slots, the slot rule
    // would compare against the default 2 instead of the given number.
    static const ComponentFields fields{
        field::Flag("armed", &Gadget::armed),
        field::Reference("anchor", &Gadget::anchor).RequiredWhen([](const Gadget& gadget) {
          return gadget.armed;
        }),
        field::Int("slots", &Gadget::slots),
        field::Int("slot", &Gadget::slot)
            .Must([](const Gadget& gadget, int slot) { return slot < gadget.slots; },
                  "names no slot"),
        field::Check<Gadget>(
            "slots", [](const Gadget& gadget) { return gadget.slots > 1; }, "too few slots",
            /*onlyWhenGiven=*/true),
        field::RecordList("steps", &Gadget::steps, "a step", "steps",
                          {field::Number("seconds", &Step::seconds).NonNegative(),
                           field::Vector("to", &Step::to)}),
        field::Int("count", &Gadget::count).Positive(),
        field::Int("spare", &Gadget::spare).NonNegative(),
        field::Int("price", &Gadget::price).Within(0, 100),
        field::Number("share", &Gadget::share).Within(0.0f, 1.0f),
        field::Pixels("box", &Gadget::box).Positive(),
        field::Point("spot", &Gadget::spot),
        field::Text("mesh", &Gadget::mesh).NameIn(NameList::Mesh),
        field::Text("sprite", &Gadget::sprite).NameIn(NameList::Sprite),
    };
    return fields;
  }
};

// The outcome of one walk. The gadget pointer is borrowed from the scene, while the errors are the
// result's own.
struct Read {
  std::vector<AssetProblem> errors;
  Gadget* gadget = nullptr;

  bool Reported(const std::string& path, const std::string& message) const {
    for (const AssetProblem& problem : errors) {
      // Path and message must both match exactly, so a change in wording fails the tests as well.
      if (problem.path == path && problem.message == message) return true;
    }
    return false;
  }
  std::string List() const {
    std::string text;
    for (const AssetProblem& problem : errors) text += problem.Format() + "\n";
    return text;
  }
};

Read Walk(Scene& scene, const char* text) {
  Read read;
  // The reader is given the result's own error list, so problems found during the walk end up in
  // what is returned.
  JsonAssetReader json("gadget.json", read.errors);
  const FieldWalker::Materials materials;
  FieldWalker walker(
      json, materials, [](std::type_index) { return "Transform"; }, nullptr);
  // Each call adds a new Gadget with its own Arm child, so a test may walk several texts in one
  // scene and still get a component with default values each time.
  GameObject& object = scene.CreateObject("Gadget");
  scene.CreateObject("Arm", &object);
  read.gadget = &object.AddComponent<Gadget>();
  const auto description = FieldWalker::Json::parse(text);
  // The "/c" is the path of the component's description, and the problem paths the tests expect
  // all begin with it.
  FieldWalker::Reading reading{description, "/c", object, "Gadget", read.gadget};
  walker.Walk(reading, Gadget::Fields());
  walker.ReportUnknownFields(reading);
  // Object paths are resolved last, against a list holding just the Gadget object; "Arm" is found
  // as its child.
  walker.ResolveReferences({&object});
  return read;
}

TEST(FieldWalkerTest, LaterFieldsSeeTheOnesAboveThemApplied) {
  Scene scene;
  // Slots is not given, so slot 1 is measured against the default 2 and passes. Armed stays false,
  // so the missing anchor is no problem.
  const Read quiet = Walk(scene, R"({"slot": 1})");
  EXPECT_TRUE(quiet.errors.empty()) << quiet.List();
  EXPECT_EQ(quiet.gadget->slot, 1);

  // Each given value trips a rule that reads the component. Armed makes the anchor required, slots
  // becomes 1 and fails the check for more than 1, and slot 1 is not below 1. The slots value was
  // still applied, or the slot rule would have passed against 2.
  const Read armed = Walk(scene, R"({"armed": true, "slots": 1, "slot": 1})");
  EXPECT_TRUE(armed.Reported("/c/anchor", "missing; a Gadget needs it")) << armed.List();
  EXPECT_TRUE(armed.Reported("/c/slot", "names no slot")) << armed.List();
  EXPECT_TRUE(armed.Reported("/c/slots", "too few slots")) << armed.List();
  EXPECT_EQ(armed.gadget->slot, 0) << "a value that breaks its rule is not applied";

  const Read anchored = Walk(scene, R"({"armed": true, "anchor": "Arm"})");
  EXPECT_TRUE(anchored.errors.empty()) << anchored.List();
  EXPECT_NE(anchored.gadget->anchor, nullptr);
}

TEST(FieldWalkerTest, ARecordWithAProblemIsLeftOutAndTheOthersKeepTheirOrder) {
  Scene scene;
  // Entries 1, 2 and 3 are dropped for a negative number, a missing member and not being a record.
  // Entries 0 and 4 remain and become steps 0 and 1, while problem paths keep the index from the
  // JSON, as in "/c/steps/4/spin".
  const Read read = Walk(scene, R"({"steps": [{"seconds": 1, "to": [1, 0, 0]},
                                              {"seconds": -1, "to": [2, 0, 0]},
                                              {"to": [3, 0, 0]},
                                              7,
                                              {"seconds": 4, "to": [4, 0, 0], "spin": 1}]})");
  EXPECT_TRUE(read.Reported("/c/steps/1/seconds", "cannot be negative, found -1")) << read.List();
  EXPECT_TRUE(read.Reported("/c/steps/2/seconds", "missing")) << read.List();
  EXPECT_TRUE(read.Reported("/c/steps/4/spin",
                            "unknown field \"spin\" of a step; it knows "
                            "seconds, to"))
      << read.List();
  ASSERT_EQ(read.gadget->steps.size(), 2u);
  EXPECT_EQ(read.gadget->steps[0].to, Vec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(read.gadget->steps[1].to, Vec3(4.0f, 0.0f, 0.0f))
      << "an unknown member is reported, the record itself is whole";
}

TEST(FieldWalkerTest, SignsAndBoundsHoldForWholeNumbersAsForFloats) {
  struct Case {
    const char* json;
    const char* path;
    const char* message;
  };
  // Each text breaks a single rule. The price of -2147483648 is the lowest 32-bit integer and must
  // be printed in full, and 1e39 is a valid JSON number that a float cannot hold.
  const Case cases[] = {
      {R"({"count": 0})", "/c/count", "must be above 0, found 0"},
      {R"({"spare": -1})", "/c/spare", "cannot be negative, found -1"},
      {R"({"price": -2147483648})", "/c/price", "must be from 0 to 100, found -2147483648"},
      {R"({"price": 101})", "/c/price", "must be from 0 to 100, found 101"},
      {R"({"share": 1.5})", "/c/share", "must be from 0 to 1, found 1.5"},
      {R"({"box": [3, 0]})", "/c/box", "each value must be above 0, found [3, 0]"},
      {R"({"spot": [0, 1e39]})", "/c/spot/1",
       "the number is beyond the range of a game value (about 3.4e38)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Scene scene;
    const Read read = Walk(scene, c.json);
    EXPECT_TRUE(read.Reported(c.path, c.message)) << read.List();
    // One bad value gives exactly one problem, so a refusal must not set off further reports.
    EXPECT_EQ(read.errors.size(), 1u) << read.List();
  }
  Scene scene;
  // The limits themselves are allowed: price 100 and share 0 lie on their bounds, spare 0 is not
  // negative, and 1 is the smallest whole number above 0.
  const Read edges =
      Walk(scene, R"({"count": 1, "spare": 0, "price": 100, "share": 0, "box": [1, 1]})");
  EXPECT_TRUE(edges.errors.empty()) << edges.List();
  EXPECT_EQ(edges.gadget->price, 100);
}

// The meshes are the game's own and always known; the sprites come with an assets
// directory, and a walker given none leaves them unchecked.
TEST(FieldWalkerTest, ANameNoListKnowsIsRefusedWithTheNearestKnownOne) {
  Scene scene;
  // Both names are misspelt, but only the mesh is reported. It stays empty because a refused name
  // is not applied, while the unchecked sprite is stored as written.
  const Read misspelt = Walk(scene, R"({"mesh": "car_2_bdoy", "sprite": "buton"})");
  EXPECT_TRUE(
      misspelt.Reported("/c/mesh",
                        "no mesh \"car_2_bdoy\" among the meshes the game makes; did you mean "
                        "\"car_2_body\"?"))
      << misspelt.List();
  EXPECT_EQ(misspelt.errors.size(), 1u) << misspelt.List();
  EXPECT_EQ(misspelt.gadget->mesh, "");
  EXPECT_EQ(misspelt.gadget->sprite, "buton");
  const Read known = Walk(scene, R"({"mesh": "car_2_body"})");
  EXPECT_TRUE(known.errors.empty()) << known.List();
}

TEST(FieldWalkerTest, AnEmptyReferenceIsRefusedAndADotIsTheComponentsOwnObject) {
  Scene scene;
  // Armed is false here, so leaving the anchor out would be fine; it is the empty string itself
  // that is refused.
  const Read empty = Walk(scene, R"({"anchor": ""})");
  EXPECT_TRUE(empty.Reported("/c/anchor",
                             "an empty path names no object; \".\" is the component's own "
                             "object, and a field with no object is left out"))
      << empty.List();
  EXPECT_EQ(empty.gadget->anchor, nullptr);

  const Read own = Walk(scene, R"({"anchor": "."})");
  EXPECT_TRUE(own.errors.empty()) << own.List();
  // The field holds a Transform, so the dot must give the address of the Gadget's own transform,
  // not that of its Arm child.
  EXPECT_EQ(own.gadget->anchor, &own.gadget->transform());
}

}  // namespace
}  // namespace unpark
