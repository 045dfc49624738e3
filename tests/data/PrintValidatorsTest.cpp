// Messages of the print-tool validators: interlacing, bandings, preview filter, depth ruler and
// focus tool.
#include "QtPrinters.h"

#include "data/BandingsToolValidator.h"
#include "data/DefaultImageFilterValidator.h"
#include "data/DepthToolValidator.h"
#include "data/FocusToolValidator.h"
#include "data/InterlacingValidator.h"

#include "data/LayoutUtils.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

using namespace tavrimond;

namespace {

// Files share one path and differ only in the enabled flag, so the cases that count images vary
// just that flag.
std::shared_ptr<FileData> makeFile(bool enabled) {
    auto file = std::make_shared<FileData>();
    file->setFilePath("/images/a.png");
    file->setEnabled(enabled);
    return file;
}

// A project that every validator of this file accepts.
std::shared_ptr<ProjectData> validProject() {
    // The values sit inside every range the cases below probe. Mechanical pitch 60.2 is above
    // optical 60, and 10 × 720 = 7200 and 8 × 720 = 5760 pixels stay far under 144000. The two
    // enabled files meet the depth tool's minimum of two, and interlacing distance 30 and angle of
    // view 40 fill its simulation fields.
    auto project = std::make_shared<ProjectData>();
    const auto print = project->print();
    print->setOpticalPitch("60");
    print->setMechanicalPitch("60.2");
    print->setHorizontalResolution("720");
    print->setVerticalResolution("720");
    print->setWidth("10");
    print->setHeight("8");
    print->image()->files()->append(makeFile(true));
    print->image()->files()->append(makeFile(true));
    project->simulation()->setInterlacingDistance("30");
    project->simulation()->setAngleOfView("40");
    return project;
}

// Runs validate() and returns just the message list, so each check compares the whole ordered list
// at once.
QStringList run(Validator& validator) {
    validator.validate();
    return validator.getErrors().errors;
}

// One parameter of InterlacingValidatorTest: edit changes a valid project, and expected is the
// complete message list in order.
struct Case {
    const char* name;
    std::function<void(ProjectData&)> edit;
    QStringList expected;
};

// GoogleTest calls this PrintTo overload to show a parameter in failure output; without it a Case
// would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

class InterlacingValidatorTest : public ::testing::TestWithParam<Case> {};

// Each case edits a fresh valid project, so every message it lists comes from that case's edit
// alone.
TEST_P(InterlacingValidatorTest, Messages) {
    const Case& c = GetParam();
    const auto project = validProject();
    c.edit(*project);
    InterlacingValidator validator(project);
    EXPECT_EQ(run(validator), c.expected);
    // A second run replaces the list instead of adding to it.
    EXPECT_EQ(run(validator), c.expected);
    // isValid follows the list: it is true exactly when no message was produced, and no case here
    // produces a title.
    EXPECT_EQ(validator.isValid(), c.expected.isEmpty());
    EXPECT_TRUE(validator.getErrors().title.isEmpty());
}

// Within a case, messages follow field order: optical pitch, horizontal and vertical resolution,
// width, then height.
const Case interlacingCases[] = {
    {"valid", [](ProjectData&) {}, {}},
    {"all empty",
     [](ProjectData& p) {
         const auto print = p.print();
         print->setOpticalPitch("");
         print->setHorizontalResolution("");
         print->setVerticalResolution("");
         print->setWidth("");
         print->setHeight("");
     },
     {"Optical pitch is mandatory.", "Horizontal resolution is mandatory.",
      "Vertical resolution is mandatory.", "Width is mandatory.", "Height is mandatory."}},
    {"not numbers",
     [](ProjectData& p) {
         const auto print = p.print();
         print->setOpticalPitch("abc");
         // Blanks alone count as not a number rather than as missing, and "nan" and "inf" are
         // refused although they spell floating-point values.
         print->setHorizontalResolution("  ");
         print->setVerticalResolution("nan");
         print->setWidth("12,5");
         print->setHeight("inf");
     },
     {"Optical pitch is not a number.", "Horizontal resolution is not a number.",
      "Vertical resolution is not a number.", "Width is not a number.", "Height not a number."}},
    {"below range",
     [](ProjectData& p) {
         const auto print = p.print();
         // Each value lies just outside its lower bound; the next case probes the upper bounds the
         // same way.
         print->setOpticalPitch("0.99");
         print->setHorizontalResolution("9");
         print->setVerticalResolution("9.5");
         print->setWidth("0.4");
         print->setHeight("0.49");
     },
     {"Optical pitch must be between 1 and 1000.", "Horizontal resolution must be between 10 and 10353.",
      "Vertical resolution must be between 10 and 10353.", "Width must be between 0.5 and 100.",
      "Height must be between 0.5 and 100."}},
    {"above range",
     [](ProjectData& p) {
         const auto print = p.print();
         print->setOpticalPitch("1000.5");
         print->setHorizontalResolution("10354");
         print->setVerticalResolution("20000");
         print->setWidth("100.1");
         print->setHeight("101");
     },
     {"Optical pitch must be between 1 and 1000.", "Horizontal resolution must be between 10 and 10353.",
      "Vertical resolution must be between 10 and 10353.", "Width must be between 0.5 and 100.",
      "Height must be between 0.5 and 100."}},
    {"bounds pass",
     [](ProjectData& p) {
         const auto print = p.print();
         print->setOpticalPitch("1");
         // Bounds are inclusive, and blanks around " 10 " are ignored before the range check.
         print->setHorizontalResolution(" 10 ");
         print->setVerticalResolution("10");
         print->setWidth("0.5");
         print->setHeight("100");
     },
     {}},
    {"upper bounds pass",
     [](ProjectData& p) {
         const auto print = p.print();
         print->setOpticalPitch("1000");
         print->setHorizontalResolution("10");
         print->setVerticalResolution("1440");
         print->setWidth("100");
         print->setHeight("100");
     },
     {}},
    {"rows and columns",
     [](ProjectData& p) {
         // Rows 0 and columns 11 fall outside 1 to 10. With eleven columns the mechanical pitch is
         // checked too, so 60.5 is kept above the optical 60 to leave only the two grid messages.
         p.print()->setRows(0);
         p.print()->setCols(11);
         p.print()->setMechanicalPitch("60.5");
     },
     {"Rows must be between 1 and 10.", "Columns must be between 1 and 10."}},
    {"grid of ten passes",
     [](ProjectData& p) {
         p.print()->setRows(10);
         p.print()->setCols(10);
     },
     {}},
    {"margins empty pass", [](ProjectData& p) { p.print()->setMarginWidth(""); }, {}},
    {"margins not numbers",
     [](ProjectData& p) {
         p.print()->setMarginWidth("abc");
         p.print()->setMarginHeight("nan");
     },
     {"Margin left/right is not a number.", "Margin top/bottom is not a number."}},
    {"negative margins",
     [](ProjectData& p) {
         p.print()->setMarginWidth("-1");
         p.print()->setMarginHeight("-0.1");
     },
     {"Margin left/right must be zero or more.", "Margin top/bottom must be zero or more."}},
    {"inside margins must leave content",
     [](ProjectData& p) {
         // Inside margins come off both sides of the print, so each must stay under half. A margin
         // of 5 on width 10 and 4 on height 8 are exactly half and are refused, while 4.99 and 0
         // in the next case pass.
         p.print()->setMarginWidth("5");
         p.print()->setMarginHeight("4");
     },
     {"Margin left/right must be less than half the width.",
      "Margin top/bottom must be less than half the height."}},
    {"inside margins just below half pass",
     [](ProjectData& p) {
         p.print()->setMarginWidth("4.99");
         p.print()->setMarginHeight("0");
     },
     {}},
    {"outside margins may be large",
     [](ProjectData& p) {
         // Outside margins add to the print instead, so 6 and 5 give no message although they are
         // above half of 10 and 8.
         p.print()->setMarginsPosition(MarginsPositionData::OUTSIDE);
         p.print()->setMarginWidth("6");
         p.print()->setMarginHeight("5");
     },
     {}},
    {"one column ignores mechanical pitch", [](ProjectData& p) { p.print()->setMechanicalPitch(""); }, {}},
    {"two columns need mechanical pitch",
     [](ProjectData& p) {
         // With two columns the mechanical pitch becomes required; with the single column of the
         // valid project, the previous case left it empty and passed.
         p.print()->setCols(2);
         p.print()->setMechanicalPitch("");
     },
     {"Mechanical pitch is mandatory."}},
    {"mechanical pitch range",
     [](ProjectData& p) {
         p.print()->setCols(2);
         p.print()->setMechanicalPitch("1001");
     },
     {"Mechanical pitch must be between 1 and 1000."}},
    {"mechanical pitch below optical",
     [](ProjectData& p) {
         p.print()->setCols(2);
         p.print()->setOpticalPitch("100");
         p.print()->setMechanicalPitch("99.5");
     },
     {"Mechanical pitch must be greater than optical pitch."}},
    {"equal pitches",
     [](ProjectData& p) {
         // The comparison is strict: equal pitches of 60 are refused, just like 99.5 against 100.
         p.print()->setCols(2);
         p.print()->setOpticalPitch("60");
         p.print()->setMechanicalPitch("60");
     },
     {"Mechanical pitch must be greater than optical pitch."}},
    {"unreadable optical pitch with two columns",
     [](ProjectData& p) {
         // With the optical pitch unreadable, only its own message appears and no comparison with
         // the mechanical pitch 60.2 is reported.
         p.print()->setCols(2);
         p.print()->setOpticalPitch("x");
     },
     {"Optical pitch is not a number."}},
    {"side images",
     [](ProjectData& p) { p.print()->image()->setSideImagesToBlend(-1); },
     {"Side images to blend must be between 0 and 100"}},
    {"too many side images",
     [](ProjectData& p) { p.print()->image()->setSideImagesToBlend(101); },
     {"Side images to blend must be between 0 and 100"}},
    {"side images bounds", [](ProjectData& p) { p.print()->image()->setSideImagesToBlend(100); }, {}},
    {"no images", [](ProjectData& p) { p.print()->image()->files()->clear(); }, {"No images loaded."}},
    {"only disabled images",
     [](ProjectData& p) {
         // Having every file disabled gives a message separate from the empty-list one; one
         // enabled file out of two, in the next case, passes.
         for (const auto& file : *p.print()->image()->files())
             file->setEnabled(false);
     },
     {"All images are disabled: enable at least one to interlace."}},
    {"one enabled image",
     [](ProjectData& p) { p.print()->image()->files()->item(0)->setEnabled(false); },
     {}},
    {"width of exactly 144000 pixels",
     [](ProjectData& p) {
         // The limit applies to typed width times resolution. 100 × 1440 = 144000 pixels exactly
         // passes, while 100 × 1441 = 144100 in the next case is refused.
         p.print()->setWidth("100");
         p.print()->setHorizontalResolution("1440");
     },
     {}},
    {"width over 144000 pixels",
     [](ProjectData& p) {
         p.print()->setWidth("100");
         p.print()->setHorizontalResolution("1441");
     },
     {"Total image width including margins cannot exceed 144000 pixels."}},
    {"outside margins count",
     [](ProjectData& p) {
         // Outside margins count toward the limit: (100 + 2 × 0.5) × 1440 = 145440 pixels.
         p.print()->setWidth("100");
         p.print()->setHorizontalResolution("1440");
         p.print()->setMarginsPosition(MarginsPositionData::OUTSIDE);
         p.print()->setMarginWidth("0.5");
     },
     {"Total image width including margins cannot exceed 144000 pixels."}},
    {"both limits",
     [](ProjectData& p) {
         // 10353 is the highest resolution the range accepts, so both directions reach 100 × 10353
         // = 1035300 pixels and both limits report.
         p.print()->setWidth("100");
         p.print()->setHeight("100");
         p.print()->setHorizontalResolution("10353");
         p.print()->setVerticalResolution("10353");
     },
     {"Total image width including margins cannot exceed 144000 pixels.",
      "Total image height including margins cannot exceed 144000 pixels."}},
    {"earlier message skips the limit",
     [](ProjectData& p) {
         // Here the empty height keeps any pixel limit from being reported, although 100 × 10353
         // is far over the width limit.
         p.print()->setWidth("100");
         p.print()->setHeight("");
         p.print()->setHorizontalResolution("10353");
     },
     {"Height is mandatory."}},
};

// GoogleTest allows only letters, digits and underscores in parameter names, so every other
// character of a case name becomes "_".
INSTANTIATE_TEST_SUITE_P(Cases, InterlacingValidatorTest, ::testing::ValuesIn(interlacingCases),
                         [](const auto& info) {
                             QString name = QString(info.param.name);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

// A validator with no model starts valid, with no messages and no title; the interlacing one is
// built with a null project.
TEST(PrintValidatorsTest, FreshValidatorsAreValid) {
    BandingsToolValidator bandings;
    DefaultImageFilterValidator filter;
    DepthToolValidator depth;
    FocusToolValidator focus;
    InterlacingValidator interlacing(nullptr);
    for (Validator* validator :
         std::initializer_list<Validator*>{&bandings, &filter, &depth, &focus, &interlacing}) {
        EXPECT_TRUE(validator->isValid());
        EXPECT_TRUE(validator->getErrors().errors.isEmpty());
        EXPECT_TRUE(validator->getErrors().title.isEmpty());
    }
    // Without a model the list stays as it was.
    interlacing.validate();
    bandings.validate();
    depth.validate();
    filter.validate();
    EXPECT_TRUE(interlacing.isValid() && bandings.isValid() && depth.isValid() && filter.isValid());
}

// Range messages print their bounds with the default locale's decimal comma, yet typed texts are
// still read with a point, so "0,5" is not a number under German.
TEST(PrintValidatorsTest, RangeMessagesUseTheLocaleDecimalPoint) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto project = validProject();
    project->print()->setWidth("0.4");
    project->print()->setHeight("0,5");
    InterlacingValidator validator(project);
    const QStringList errors = run(validator);
    // The previous default is restored right after the run, before any expectation, so later tests
    // see the same locale.
    QLocale::setDefault(previous);
    EXPECT_EQ(errors, QStringList({"Width must be between 0,5 and 100.", "Height not a number."}));
}

// With the default vertical lenses, width is the only size checked, so height 200 passes. The
// vertical resolution raises nothing in any run here.
TEST(PrintValidatorsTest, BandingsChecksTheSizeAcrossTheLenses) {
    const auto project = validProject();
    const auto print = project->print();
    BandingsToolValidator validator;
    validator.setModel(print);
    EXPECT_TRUE(run(validator).isEmpty());

    print->setOpticalPitch("");
    print->setHorizontalResolution("5");
    print->setVerticalResolution("");
    print->setWidth("");
    print->setHeight("200");
    EXPECT_EQ(run(validator),
              QStringList({"Optical pitch is mandatory.",
                           "Horizontal resolution of the device must be between 10 and 10353.",
                           "Width is mandatory."}));
    // Turning the lenses horizontal moves the check to the height: the empty width now passes and
    // height 200 is out of range.
    print->setLensOrientation(LensOrientationData::HORIZONTAL);
    print->setHorizontalResolution("x");
    EXPECT_EQ(run(validator), QStringList({"Optical pitch is mandatory.",
                                           "Horizontal resolution of the device is not a number.",
                                           "Height must be between 0.5 and 100."}));
    // An empty resolution gives the mandatory message, and height 8 is back in range.
    print->setHorizontalResolution("");
    print->setHeight("8");
    EXPECT_EQ(run(validator), QStringList({"Optical pitch is mandatory.",
                                           "Horizontal resolution of the device is mandatory."}));
}

// A print without images raises nothing even though width and height are empty. The sizes are
// checked once any image is present, including a disabled one.
TEST(PrintValidatorsTest, PreviewFilterNeedsImagesFirst) {
    auto print = std::make_shared<PrintData>();
    DefaultImageFilterValidator validator;
    validator.setModel(print);
    EXPECT_TRUE(run(validator).isEmpty());

    auto disabled = makeFile(false);
    print->image()->files()->append(disabled);
    EXPECT_EQ(run(validator), QStringList({"Width is mandatory.", "Height is mandatory."}));
    print->setWidth("w");
    print->setHeight("0.4");
    EXPECT_EQ(run(validator), QStringList({"Width is not a number.", "Height must be between 0.5 and 100."}));
}

// The valid project passes first. Then each field is broken, and the second file is disabled so
// only one image stays enabled.
TEST(PrintValidatorsTest, DepthToolMessages) {
    const auto project = validProject();
    DepthToolValidator validator;
    validator.setModel(project);
    EXPECT_TRUE(run(validator).isEmpty());

    project->simulation()->setInterlacingDistance("");
    project->simulation()->setAngleOfView("71");
    project->print()->setOpticalPitch("x");
    project->print()->setHorizontalResolution("5");
    project->print()->setWidth("");
    project->print()->setHeight("0.1");
    project->print()->image()->files()->item(1)->setEnabled(false);
    EXPECT_EQ(run(validator),
              QStringList({"Interlacing distance is mandatory.", "Angle of view must be between 10 and 70.",
                           "Optical pitch is not a number.",
                           "Horizontal resolution must be between 10 and 10353.", "Width is mandatory.",
                           "Height must be between 0.5 and 100.", "Minimum 2 enabled images required."}));

    // Horizontal lenses give a single message that replaces all seven the same project gave above.
    project->print()->setLensOrientation(LensOrientationData::HORIZONTAL);
    EXPECT_EQ(run(validator), QStringList({"Working with vertical lens orientation only."}));
}

// Only enabled files count: a third, disabled file leaves two enabled and passes. Removing the
// first leaves one enabled beside one disabled, which gives the enabled-images message.
TEST(PrintValidatorsTest, DepthToolCountsEnabledImages) {
    const auto project = validProject();
    DepthToolValidator validator;
    validator.setModel(project);
    project->print()->image()->files()->append(makeFile(false));
    EXPECT_TRUE(run(validator).isEmpty());
    project->print()->image()->files()->remove(0);
    EXPECT_EQ(run(validator), QStringList({"Minimum 2 enabled images required."}));
}

// Too few images loaded, or enough loaded and too few of them enabled: the message says which.
TEST(PrintValidatorsTest, DepthToolTellsMissingImagesFromDisabledOnes) {
    struct Case {
        const char* name;
        int enabled;
        int disabled;
        QStringList expected;
    };
    // Fewer than two files loaded gives the plain message even when the one file is disabled.
    // Eight loaded with fewer than two enabled gives the enabled-images message.
    const Case cases[] = {
        {"none loaded", 0, 0, {"Minimum 2 images required."}},
        {"one loaded", 1, 0, {"Minimum 2 images required."}},
        {"one loaded and disabled", 0, 1, {"Minimum 2 images required."}},
        {"eight loaded, all disabled", 0, 8, {"Minimum 2 enabled images required."}},
        {"one of eight enabled", 1, 7, {"Minimum 2 enabled images required."}},
        {"two of eight enabled", 2, 6, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto project = validProject();
        const auto files = project->print()->image()->files();
        files->clear();
        // The first c.enabled files are enabled and the rest are disabled.
        for (int i = 0; i < c.enabled + c.disabled; ++i)
            files->append(makeFile(i < c.enabled));
        DepthToolValidator validator;
        validator.setModel(project);
        EXPECT_EQ(run(validator), c.expected);
    }
}

TEST(PrintValidatorsTest, FocusToolPresenceChecks) {
    FocusToolValidator validator;
    // Without a model the tool reports a missing project, and a default project passes.
    EXPECT_EQ(run(validator), QStringList({"No project loaded"}));
    validator.setModel(std::make_shared<ProjectData>());
    EXPECT_TRUE(run(validator).isEmpty());

    auto project = std::make_shared<ProjectData>();
    // The validator keeps the project it was given, so detaching parts afterwards changes the next
    // run. A missing image is reported, and with the print also gone only the print message
    // remains.
    project->print()->setImage(nullptr);
    validator.setModel(project);
    EXPECT_EQ(run(validator), QStringList({"No image data available"}));
    project->setPrint(nullptr);
    EXPECT_EQ(run(validator), QStringList({"No print data available"}));
    validator.setModel(nullptr);
    EXPECT_EQ(run(validator), QStringList({"No project loaded"}));
}

TEST(PrintValidatorsTest, AbsurdlyLongNumbersAreRefusedWithoutConverting) {
    // A field of 20 MB took the validators 6 to 10 s to convert again and again; the bound
    // leaves room for a loaded machine.
    const QString huge(20 * 1024 * 1024, u'1');
    struct Case {
        const char* name;
        std::function<void(ProjectData&)> edit;
        QStringList expected;
    };
    // Each huge unreadable text must give the not-a-number message for its own field. The
    // mechanical pitch case sets two columns so that field is checked at all, and 10 padded by 100
    // blanks on each side must still read.
    const Case cases[] = {
        {"width", [&](ProjectData& p) { p.print()->setWidth(huge); }, {"Width is not a number."}},
        {"margin", [&](ProjectData& p) { p.print()->setMarginWidth(huge); },
         {"Margin left/right is not a number."}},
        {"mechanical pitch",
         [&](ProjectData& p) {
             p.print()->setCols(2);
             p.print()->setMechanicalPitch(huge);
         },
         {"Mechanical pitch is not a number."}},
        {"blanks around a number still count",
         [&](ProjectData& p) { p.print()->setWidth(QString(100, u' ') + "10" + QString(100, u' ')); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto project = validProject();
        c.edit(*project);
        InterlacingValidator validator(project);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(run(validator), c.expected);
        // The layout conversion runs inside the timed span too, and with an unreadable field it
        // must still give a width of zero or more.
        EXPECT_EQ(LayoutUtils::convert(*project->print()).getTotalWidth() >= 0, true);
        // The 5000 ms bound covers both the validation and the conversion for the case.
        EXPECT_LT(timer.elapsed(), 5000);
    }
}
