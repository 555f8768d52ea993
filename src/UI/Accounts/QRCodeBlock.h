#pragma once

#include <QImage>
#include <QWidget>

class Spinner;

// A QR code on a white card: the image drawn without smoothing (sharp code
// pixels) and scaled to fit 230 × 230, padded 10, in a rounded card with a
// hairline, dimmed to 45 % when asked; a spinner while there is no image.
class QRCodeBlock : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCodeSide = 230;
    static constexpr int kPadding = 10;

    explicit QRCodeBlock(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    bool m_dimmed = false;
    Spinner *m_spinner;
};
