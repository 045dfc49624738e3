// Registries, lookups and conversions of the project's enumerations.
#include "QtPrinters.h"

#include "data/ImageRenderingType.h"
#include "data/LengthUnitData.h"
#include "data/LensOrientationData.h"
#include "data/MarginsPositionData.h"
#include "data/QuiltLayout.h"
#include "data/TransitionType.h"
#include "data/VideoFormat.h"
#include "data/VideoResolution.h"

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

template <typename T> QStringList names() {
    // Collects name() of each value in T::list(), keeping the registry's order.
    QStringList result;
    for (const T* value : T::list())
        result << value->name();
    return result;
}

// An enumeration of the tests' own, to see how the registry treats shared ids and copies.
class Shade : public Enum<Shade> {
public:
    // The values built through this constructor are the ones that appear in Shade::list() below.
    // The copy made by copy construction does not appear.
    Shade(int id, const QString& name, const QString& label) : Enum(id, name, label) {}
};

} // namespace

TEST(EnumTest, ListsHoldValuesInDeclarationOrder) {
    // Each list follows the order of declaration. Names are registry names and can differ from the
    // C++ member, as VideoFormat::JPEG_SEQUENCE is listed as JPEG.
    EXPECT_EQ(names<ImageRenderingType>(),
              QStringList({"SINGLE_IMAGE", "COLOR_ANAGLYPH", "GRAYSCALE_ANAGLYPH"}));
    EXPECT_EQ(names<LengthUnitData>(), QStringList({"cm", "inch"}));
    EXPECT_EQ(names<LensOrientationData>(), QStringList({"HORIZONTAL", "VERTICAL"}));
    EXPECT_EQ(names<MarginsPositionData>(), QStringList({"INSIDE", "OUTSIDE"}));
    EXPECT_EQ(names<TransitionType>(), QStringList({"SMOOTH", "PIECEWISE"}));
    EXPECT_EQ(names<QuiltLayout>(), QStringList({"TOP_DOWN", "BOTTOM_UP"}));
    EXPECT_EQ(names<VideoFormat>(), QStringList({"MP4_H264", "WEBM_VP8", "JPEG", "PNG", "TIFF"}));
    EXPECT_EQ(names<VideoResolution>(), QStringList({"2160p", "1440p", "1080p", "720p", "360p"}));
}

TEST(EnumTest, LabelsAreTheDisplayTexts) {
    EXPECT_EQ(ImageRenderingType::GRAYSCALE_ANAGLYPH.label(), "Grayscale Anaglyph");
    // Labels are display texts and can differ from names: INCH has the name inch and the label in.
    EXPECT_EQ(LengthUnitData::INCH.label(), "in");
    EXPECT_EQ(MarginsPositionData::OUTSIDE.label(), "Outside");
    EXPECT_EQ(QuiltLayout::BOTTOM_UP.label(), "Bottom Up");
    EXPECT_EQ(VideoFormat::MP4.label(), "MP4 + H.264");
    EXPECT_EQ(VideoResolution::RES_2160P.label(), "3840 x 2160 - 4K UHD");
}

TEST(EnumTest, GetFindsRegisteredIdsOnly) {
    EXPECT_EQ(LensOrientationData::get(1), &LensOrientationData::VERTICAL);
    // get() returns nullptr for an id that no value registered.
    EXPECT_EQ(LensOrientationData::get(2), nullptr);
    // VideoResolution ids leave a gap at 4, so get(4) is null while RES_360P is found at 5.
    EXPECT_EQ(VideoResolution::map().keys(), QList<int>({0, 1, 2, 3, 5}));
    EXPECT_EQ(VideoResolution::get(5), &VideoResolution::RES_360P);
    EXPECT_EQ(VideoResolution::get(4), nullptr);
}

TEST(EnumTest, SharedIdKeepsTheLastValueInTheMapAndBothInTheList) {
    // Function-local statics are constructed once per program run. LIGHT and PALE both use id 0.
    static const Shade light{0, "LIGHT", "Light"};
    static const Shade dark{1, "DARK", "Dark"};
    static const Shade pale{0, "PALE", "Pale"};
    const Shade copy = dark;
    // The list keeps every registered value in construction order, both id-0 values included,
    // while the copy of dark is absent.
    EXPECT_EQ(Shade::list(), (QList<const Shade*>{&light, &dark, &pale}));
    // The map holds one entry per id: PALE, built later, replaced LIGHT at 0.
    EXPECT_EQ(Shade::map().keys(), QList<int>({0, 1}));
    EXPECT_EQ(Shade::get(0), &pale);
    EXPECT_EQ(Shade::get(1), &dark);
    EXPECT_TRUE(copy == dark);
    // Equality goes by id only, so LIGHT and PALE compare equal despite their different names.
    EXPECT_TRUE(light == pale);
}

TEST(EnumTest, CopiesCompareByIdAndKeepTheirExtraFields) {
    const LensOrientationData copy = LensOrientationData::VERTICAL;
    EXPECT_TRUE(copy == LensOrientationData::VERTICAL);
    EXPECT_TRUE(copy != LensOrientationData::HORIZONTAL);
    EXPECT_EQ(copy.name(), "VERTICAL");
    EXPECT_EQ(copy.label(), "Vertical");
    EXPECT_EQ(LensOrientationData::list().size(), 2) << "copies must not be registered";

    VideoFormat format = VideoFormat::MP4;
    // Assignment between values also copies the type's own fields, here the file extension.
    format = VideoFormat::WEBM;
    EXPECT_EQ(format.fileExtension(), ".webm");
    const VideoResolution resolution = VideoResolution::RES_1080P;
    EXPECT_EQ(resolution.getWidth(), 1920);
    EXPECT_EQ(resolution.getHeight(), 1080);
    EXPECT_EQ(VideoFormat::TIFF_SEQUENCE.fileExtension(), ".tif");
    // Name, label and extension are separate fields of JPEG_SEQUENCE: JPEG, JPEG Sequence and
    // .jpg.
    EXPECT_EQ(VideoFormat::JPEG_SEQUENCE.name(), "JPEG");
    EXPECT_EQ(VideoFormat::JPEG_SEQUENCE.label(), "JPEG Sequence");
    EXPECT_EQ(VideoFormat::JPEG_SEQUENCE.fileExtension(), ".jpg");
}

TEST(EnumTest, LengthUnitByNameIsExactWithInchFallback) {
    EXPECT_EQ(&LengthUnitData::getByName("cm"), &LengthUnitData::CM);
    EXPECT_EQ(&LengthUnitData::getByName("inch"), &LengthUnitData::INCH);
    // Matching is exact and case-sensitive. Any other text, including the empty string and one
    // with a leading space, gives INCH and never fails.
    for (const char* text : {"CM", "Inch", "", "mm", " cm"})
        EXPECT_EQ(&LengthUnitData::getByName(text), &LengthUnitData::INCH) << text;
}

TEST(EnumTest, LengthUnitByNameIsTheRegisteredValueNeverNull) {
    // Callers use the result as a pointer to the registered value or as the value itself.
    const LengthUnitData* cm = LengthUnitData::getByName("cm");
    // The same result binds to a pointer, to a reference and to a value, and works with both ->
    // and ., so the return type of getByName converts to each of these.
    EXPECT_EQ(cm, &LengthUnitData::CM);
    EXPECT_EQ(LengthUnitData::getByName("cm"), &LengthUnitData::CM);
    // The unknown name mm falls back to INCH, whose id is 1 and whose name is inch.
    EXPECT_EQ(LengthUnitData::getByName("mm")->id(), 1);
    EXPECT_EQ((*LengthUnitData::getByName("mm")).name(), "inch");
    EXPECT_NE(LengthUnitData::getByName(""), nullptr);

    const LengthUnitData& inch = LengthUnitData::getByName("inch");
    EXPECT_EQ(&inch, &LengthUnitData::INCH);
    EXPECT_EQ(LengthUnitData::getByName("cm").label(), "cm");
    EXPECT_EQ(LengthUnitData::getByName("inch").label(), "in");
    // 2 inches times 2.54 gives 5.08 cm, and 5.08 cm converts back to 2 inches.
    EXPECT_DOUBLE_EQ(LengthUnitData::getByName("cm").fromInches(2.0), 5.08);
    EXPECT_DOUBLE_EQ(LengthUnitData::getByName("cm")->toInches(5.08), 2.0);
    EXPECT_TRUE(LengthUnitData::getByName("cm") == LengthUnitData::CM);
    const LengthUnitData copy = LengthUnitData::getByName("cm");
    EXPECT_EQ(copy, LengthUnitData::CM);
}

TEST(EnumTest, LengthUnitConversions) {
    EXPECT_DOUBLE_EQ(LengthUnitData::CM.fromInches(1.0), 2.54);
    EXPECT_DOUBLE_EQ(LengthUnitData::CM.toInches(2.54), 1.0);
    // INCH leaves values unchanged in both directions.
    EXPECT_DOUBLE_EQ(LengthUnitData::INCH.fromInches(3.7), 3.7);
    EXPECT_DOUBLE_EQ(LengthUnitData::INCH.toInches(3.7), 3.7);
    // A round trip through centimetres returns the input to within 1e-12.
    EXPECT_NEAR(LengthUnitData::CM.toInches(LengthUnitData::CM.fromInches(12.345)), 12.345, 1e-12);
}
