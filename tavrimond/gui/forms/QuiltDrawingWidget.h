// Square sketch of a quilt grid of rows x cols with its first cells filled, row by row.
// It can be created by name through its meta-object.
#pragma once

#include <QWidget>

namespace tavrimond {

class QuiltDrawingWidget : public QWidget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit QuiltDrawingWidget(QWidget* parent = nullptr);

    quint16 cells() const { return m_cells; }
    quint8 rows() const { return m_rows; }
    quint8 cols() const { return m_cols; }

    void setCols(const unsigned char& cols);
    void setRows(const unsigned char& rows);
    void setCells(const unsigned short& cells);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    quint16 m_cells = 11;
    quint8 m_rows = 9;
    quint8 m_cols = 5;
};

} // namespace tavrimond
