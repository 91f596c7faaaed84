#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A value handle to a loaded (or once loaded) scene, as the engine hands them out.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    bool IsValid() const;
    bool isLoaded() const;
    const std::string& name() const;
    int buildIndex() const;
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    // The object's place among GetRootGameObjects(), without building the list; 0 when it is not one.
    int RootIndexOf(const GameObject* go) const;

    bool operator==(const Scene&) const = default;

private:
    int handle_ = 0;
};

}  // namespace engine
