// Sketch of one printed page: the page in the print's proportions on a dotted grid, the
// content area inside the margins, and red guides at the content's sides and the centre.
#pragma once

#include <QWidget>

namespace tavrimond {

class PageInfoWidget : public QWidget {
    Q_OBJECT

public:
    explicit PageInfoWidget(QWidget* parent = nullptr);

    // All four in one length unit, any unit; margins are per side.
    double getPrintWidth() const { return m_printWidth; }
    double getPrintHeight() const { return m_printHeight; }
    double getMarginWidth() const { return m_marginWidth; }
    double getMarginHeight() const { return m_marginHeight; }

    void setPrintWidth(double value);
    void setPrintHeight(double value);
    void setMarginWidth(double value);
    void setMarginHeight(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_printWidth = 0;
    double m_printHeight = 0;
    double m_marginWidth = 0;
    double m_marginHeight = 0;
};

} // namespace tavrimond
