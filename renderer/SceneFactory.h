// Builds the content of an emptied render scene; handed to Renderer::setupScene and used once.
#pragma once

namespace ccl {
class Scene;
}

namespace tavrimond {

class SceneFactory {
public:
    virtual void populateScene(ccl::Scene* scene) = 0;
    virtual ~SceneFactory() = default;
};

} // namespace tavrimond
