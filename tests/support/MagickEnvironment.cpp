// GraphicsMagick must be initialised once in every test process: CTest runs each test case in a
// process of its own, so no test may rely on another one having set it up first.
#include <Magick++.h>
#include <gtest/gtest.h>

namespace {

class MagickEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Magick::InitializeMagick(nullptr); }
};

[[maybe_unused]] ::testing::Environment* const magickEnvironment =
    ::testing::AddGlobalTestEnvironment(new MagickEnvironment);

} // namespace
