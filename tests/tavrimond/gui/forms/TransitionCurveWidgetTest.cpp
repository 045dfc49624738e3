// The transition-curve editor shows the record without writing it and writes user moves.
#include "tavrimond/gui/forms/BasicCurveWidget.h"
#include "tavrimond/gui/forms/TransitionCurveWidget.h"

#include "FormsTestSupport.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrimond;

namespace {

// Bundles an image record, already passed to a TransitionCurveWidget, with the slider, check box
// and plot looked up by object name. The tests use these pointers without checking them, so a
// renamed child leaves a null pointer that is then dereferenced.
struct Editor {
    Editor() {
        widget.setModel(image);
        slider = widget.findChild<QSlider*>("weightSlider");
        sharp = widget.findChild<QCheckBox*>("typeCheckBox");
        plot = widget.findChild<BasicCurveWidget*>("basicCurveWidget");
    }
    // Declared before widget, so the record is built before the constructor hands it to setModel
    // and is destroyed after the widget.
    std::shared_ptr<ImageData> image = std::make_shared<ImageData>();
    TransitionCurveWidget widget;
    QSlider* slider = nullptr;
    QCheckBox* sharp = nullptr;
    BasicCurveWidget* plot = nullptr;
};

} // namespace

TEST(TransitionCurveWidgetTest, ShowsTheRecordWithoutWritingItBack) {
    const struct {
        QString weight;
        int slider;
        double curveWeight;
    } cases[] = {{"0.375", 38, 0.375}, {"abc", 0, 0}, {"1", 100, 1}, {"0", 0, 0}};
    for (const auto& c : cases) {
        Editor editor;
        QSignalSpy saves(editor.image.get(), &ImageData::saveRequest);
        editor.image->setTransitionCurveWeight(c.weight);
        // The setter's own save request is counted here, one for every case except "1".
        ASSERT_EQ(saves.count(), c.weight == "1" ? 0 : 1);
        EXPECT_EQ(editor.slider->value(), c.slider) << c.weight.toStdString();
        // The record keeps the text exactly as given, even "abc", so the slider's rounded value
        // was not written back into it.
        EXPECT_EQ(editor.image->transitionCurveWeight(), c.weight);
        EXPECT_DOUBLE_EQ(editor.plot->getCurve()->weight(), c.curveWeight);
        // The count is unchanged after reading the slider and plot, so showing the record added no
        // save of its own.
        EXPECT_EQ(saves.count(), c.weight == "1" ? 0 : 1);
    }
}

TEST(TransitionCurveWidgetTest, SliderAndSharpBoxWriteTheRecord) {
    Editor editor;
    editor.image->setTransitionCurveWeight("0.375");
    // The slider value is written as hundredths in their shortest form: 39 becomes "0.39" and 100
    // becomes "1".
    editor.slider->setValue(39);
    EXPECT_EQ(editor.image->transitionCurveWeight(), "0.39");
    editor.slider->setValue(100);
    EXPECT_EQ(editor.image->transitionCurveWeight(), "1");

    // The widget is shown and the box focused so that the space key reaches the box and toggles
    // it.
    editor.widget.show();
    editor.sharp->setFocus();
    QTest::keyClick(editor.sharp, Qt::Key_Space);
    // The first press ticks the box, which means PIECEWISE in both the record and the plot; the
    // second unticks it back to SMOOTH.
    EXPECT_EQ(editor.image->transitionCurveType(), TransitionType::PIECEWISE);
    EXPECT_EQ(editor.plot->getCurve()->type(), TransitionCurve::PIECEWISE);
    QTest::keyClick(editor.sharp, Qt::Key_Space);
    EXPECT_EQ(editor.image->transitionCurveType(), TransitionType::SMOOTH);
}

TEST(TransitionCurveWidgetTest, ATypeFromTheRecordTicksTheBoxAndRedraws) {
    Editor editor;
    QSignalSpy saves(editor.image.get(), &ImageData::saveRequest);
    editor.image->setTransitionCurveType(TransitionType::PIECEWISE);
    EXPECT_TRUE(editor.sharp->isChecked());
    EXPECT_EQ(editor.plot->getCurve()->type(), TransitionCurve::PIECEWISE);
    // Only the type setter's single save request is seen; ticking the box from the record does not
    // write it back again.
    EXPECT_EQ(saves.count(), 1);
    editor.widget.resize(240, 240);
    formtest::saveShot(editor.widget, "transition-curve-editor");
}
