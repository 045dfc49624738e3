// Page geometry of a print in inches: the whole page, its margins and the content area.
#pragma once

#include <QString>

namespace tavrimond {

class PageLayout {
public:
    double getTotalWidth() const { return totalWidth; }
    double getTotalHeight() const { return totalHeight; }
    double getMarginWidth() const { return marginWidth; }
    double getMarginHeight() const { return marginHeight; }
    double getContentWidth() const { return contentWidth; }
    double getContentHeight() const { return contentHeight; }

    void setTotalWidth(const double& value) { totalWidth = value; }
    void setTotalHeight(const double& value) { totalHeight = value; }
    void setMarginWidth(const double& value) { marginWidth = value; }
    void setMarginHeight(const double& value) { marginHeight = value; }
    void setContentWidth(const double& value) { contentWidth = value; }
    void setContentHeight(const double& value) { contentHeight = value; }

    // The same page turned by a quarter turn (every width swapped with its height).
    PageLayout rotate() const;

    // One-line text of the six values, for diagnostics.
    QString toString() const;

private:
    double totalWidth = 0.0;
    double totalHeight = 0.0;
    double marginWidth = 0.0;
    double marginHeight = 0.0;
    double contentWidth = 0.0;
    double contentHeight = 0.0;
};

} // namespace tavrimond
