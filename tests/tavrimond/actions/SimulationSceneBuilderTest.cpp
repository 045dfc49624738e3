// The simulated print of a project: sizes snapped to device pixels, the image's enlargement with
// hidden registration, the turned page of horizontal lenses, the camera axis and the refusals.
#include "data/DataSerializer.h"
#include "data/LensOrientationData.h"
#include "data/MarginsPositionData.h"
#include "data/PrintData.h"
#include "data/ProjectData.h"
#include "data/SimulationData.h"
#include "tavrimond/actions/SimulationSceneBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavrimond;

namespace {

// A print with margins outside the typed size, so total = size + 2 x margin.
std::shared_ptr<ProjectData> project(const QString& width, const QString& height, const QString& margin,
                                     bool vertical, bool registrationVisible, const QString& resolution = "720") {
    // Every print field is set below, so the default project's own values do not reach the
    // expected sizes.
    std::shared_ptr<ProjectData> project = DataSerializer::createDefaultProject();
    const auto print = project->print();
    print->setOpticalPitch("20");
    // With 720 device pixels per unit, a width of 10.0004 gives 7200.288 pixels. That snaps to
    // 7200 pixels, which is a width of 10.
    print->setHorizontalResolution(resolution);
    print->setVerticalResolution(resolution);
    print->setWidth(width);
    print->setHeight(height);
    print->setMarginWidth(margin);
    print->setMarginHeight(margin);
    // OUTSIDE adds the margin to both sides: 12 + 2 x 0.5 = 13 across and 18 + 1 = 19 along.
    print->setMarginsPosition(MarginsPositionData::OUTSIDE);
    // Horizontal lenses make the builder swap width and height and rotate about the X axis instead
    // of Y.
    print->setLensOrientation(vertical ? LensOrientationData::VERTICAL : LensOrientationData::HORIZONTAL);
    const auto simulation = project->simulation();
    simulation->setInterlacingDistance("20");
    simulation->setAngleOfView("30");
    simulation->setBorderSize("0.5");
    simulation->setBorderColor("#ff0000");
    simulation->setBackgroundColor("#000000");
    // When registration is hidden, the scene takes only the content size and the image is scaled
    // up to fill the page.
    simulation->setRegistrationVisible(registrationVisible);
    simulation->setInputImageFileName("/prints/print.png");
    return project;
}

TEST(SimulationSceneBuilderTest, SizesScaleOrientationAndAxis) {
    struct Case {
        const char* name;
        std::shared_ptr<ProjectData> project;
        double width, height, scale, verticalScale;
        DefaultSceneFactory::LensOrientation orientation;
        RotationAxis axis;
    };
    // For horizontal lenses with hidden registration, the turned content is 18 x 12 on a 19 x 13
    // page. So the scale across is 19 / 18 and the scale along is 13 / 12.
    const Case cases[] = {
        {"registration shown, vertical lenses", project("12", "18", "0.5", true, true), 13, 19, 1, 1,
         DefaultSceneFactory::VERTICAL, Y_AXIS},
        // Content 12.5 x 18.5 of a 13 x 19 page: the image is enlarged by 13 / 12.5 across and
        // 19 / 18.5 along, else strips of the top and bottom margins would stay in view.
        {"registration hidden", project("12.5", "18.5", "0.25", true, false), 12.5, 18.5, 1.04, 19.0 / 18.5,
         DefaultSceneFactory::VERTICAL, Y_AXIS},
        // 7200.288 device pixels snap to 7200.
        {"width snapped to whole pixels", project("10.0004", "5", "0", true, true), 10, 5, 1, 1,
         DefaultSceneFactory::VERTICAL, Y_AXIS},
        {"horizontal lenses turn the page", project("12", "18", "0.5", false, true), 19, 13, 1, 1,
         DefaultSceneFactory::HORIZONTAL, X_AXIS},
        {"horizontal lenses, hidden registration", project("12", "18", "0.5", false, false), 18, 12, 19.0 / 18.0, 13.0 / 12.0,
         DefaultSceneFactory::HORIZONTAL, X_AXIS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = SimulationSceneBuilder::build(*c.project);
        // On refusal the builder's reason is printed, so a failed case shows why.
        ASSERT_TRUE(scene.has_value()) << scene.error().toStdString();
        EXPECT_NEAR(scene->width, c.width, 1e-9);
        EXPECT_NEAR(scene->height, c.height, 1e-9);
        EXPECT_NEAR(scene->imageScale, c.scale, 1e-9);
        EXPECT_NEAR(scene->verticalImageScale, c.verticalScale, 1e-9);
        EXPECT_EQ(scene->orientation, c.orientation);
        EXPECT_EQ(scene->axis, c.axis);
        EXPECT_EQ(scene->distance, 20.0);
        EXPECT_EQ(scene->borderSize, 0.5);
        EXPECT_EQ(scene->frameColor, QColor(Qt::red));
        EXPECT_EQ(scene->backgroundColor, QColor(Qt::black));
        EXPECT_EQ(scene->imagePath, "/prints/print.png");
        // The angle of 30 degrees goes in radians. The pitch of 20 goes in as its inverse,
        // alongside the distance of 20.
        EXPECT_NEAR(scene->lens.lensSize(), SphericalLens::toLensSize(30 * M_PI / 180, 1.0 / 20, 20), 1e-12);
        EXPECT_NE(scene->createFactory(), nullptr);
    }
}

// Each side snaps with its own resolution. Across: 10.004 x 100 = 1000.4 pixels, which gives 1000
// pixels and a width of 10. Along: 10.004 x 1 rounds to 10.
TEST(SimulationSceneBuilderTest, ResolutionsSnapEachTheirOwnSide) {
    auto p = project("10.004", "10.004", "0", true, true);
    p->print()->setHorizontalResolution("100");
    p->print()->setVerticalResolution("-1"); // the absolute value of a device pixel counts
    const auto scene = SimulationSceneBuilder::build(*p);
    ASSERT_TRUE(scene.has_value());
    EXPECT_NEAR(scene->width, 10.0, 1e-9);
    EXPECT_NEAR(scene->height, 10.0, 1e-9);
}

TEST(SimulationSceneBuilderTest, RotationLimitIsHalfTheAngleRoundedAwayFromZero) {
    // Each angle is halved, then rounded away from zero: 25 gives 12.5, which rounds to 13. 24.9
    // gives 12.45, which falls to 12.
    const std::pair<const char*, int> cases[] = {{"25", 13}, {"30", 15}, {"10", 5}, {"70", 35}, {"24.9", 12}};
    for (const auto& [angle, limit] : cases) {
        SCOPED_TRACE(angle);
        auto p = project("12", "18", "0.5", true, true);
        p->simulation()->setAngleOfView(angle);
        const auto scene = SimulationSceneBuilder::build(*p);
        ASSERT_TRUE(scene.has_value()) << scene.error().toStdString();
        EXPECT_EQ(scene->rotationLimit(), limit);
    }
}

TEST(SimulationSceneBuilderTest, PrintsThatCannotBeBuiltAreRefusedWithAReason) {
    struct Case {
        const char* name;
        std::function<void(ProjectData&)> spoil;
        QString containing;
    };
    const Case cases[] = {
        // Inside margins of half the size leave no content: nothing to divide the page by.
        {"hidden registration, margins of half the width",
         [](ProjectData& p) {
             // INSIDE takes the margin from both sides: 12 - 2 x 6 = 0 across, so the content is
             // empty.
             p.print()->setMarginsPosition(MarginsPositionData::INSIDE);
             p.print()->setMarginWidth("6");
             p.print()->setMarginHeight("0");
         },
         "content area is empty"},
        {"hidden registration, margins of half the height",
         [](ProjectData& p) {
             p.print()->setMarginsPosition(MarginsPositionData::INSIDE);
             p.print()->setMarginWidth("0");
             // The same on the other side: 18 - 2 x 9 = 0 along.
             p.print()->setMarginHeight("9");
         },
         "content area is empty"},
        {"no size", [](ProjectData& p) { p.print()->setWidth("0"); }, "content area is empty"},
        {"no optical pitch", [](ProjectData& p) { p.print()->setOpticalPitch(""); }, "optical pitch"},
        {"no resolution", [](ProjectData& p) { p.print()->setHorizontalResolution("0"); }, "resolutions"},
        // The turned print's near edge would pass the camera.
        {"camera inside the turned print", [](ProjectData& p) { p.simulation()->setInterlacingDistance("1"); },
         "camera distance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The base project has hidden registration and no margins, so each case changes only what
        // its spoil sets.
        auto p = project("12", "18", "0", true, false);
        c.spoil(*p);
        const auto scene = SimulationSceneBuilder::build(*p);
        ASSERT_FALSE(scene.has_value());
        // Only a key phrase is matched, so the rest of the wording may change freely.
        EXPECT_TRUE(scene.error().contains(c.containing)) << scene.error().toStdString();
    }
}

} // namespace
