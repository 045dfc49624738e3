// Scene-wide settings. This renderer has one shading system and one acceleration structure; the
// values exist so that callers can state them.
#pragma once

namespace ccl {

enum ShadingSystem { SHADINGSYSTEM_SVM = 1 };
enum BVHLayout { BVH_LAYOUT_EMBREE = 1 };
enum BVHType { BVH_TYPE_DYNAMIC = 0, BVH_TYPE_STATIC = 1 };

// All three are accepted and ignored: shading always runs the one node evaluator, and the
// geometry always goes into one Embree scene.
struct SceneParams {
    ShadingSystem shadingsystem = SHADINGSYSTEM_SVM;
    BVHLayout bvh_layout = BVH_LAYOUT_EMBREE;
    int bvh_type = BVH_TYPE_DYNAMIC;
};

}  // namespace ccl
