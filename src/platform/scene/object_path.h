#pragma once

// Parts of an object named by their path of child names: "Body", "Body/Mesh", or "" for
// the object itself. Each name is the first direct child of that name.

#include <string>
#include <string_view>

namespace unpark {

class GameObject;

// The object at `path` below `from`, or null when there is none (an empty name, as in
// "Body/" or "/Mesh", names nothing).
GameObject* FindByPath(GameObject& from, std::string_view path);

// The names of `object` and its parents, root first: "Hammer/DestroySound", for messages.
std::string PathFromRoot(const GameObject& object);

}  // namespace unpark
