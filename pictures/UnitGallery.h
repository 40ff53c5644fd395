#pragma once

#include <optional>

#include "pictures/ListedPicture.h"
#include "ui/ModalWindow.h"

class QTimer;
class QToolButton;

namespace morvalen {

class PictureView;
struct SessionValues;
class TDM;

// The slideshow over the shared picture list: one picture at a time at full size, buttons to step
// through the list, and a timed show that closes the window after the last picture. It moves the
// list's own cursor, so the list ends on the last row shown.
class TFormGallery : public ModalWindow {
    Q_OBJECT
public:
    TFormGallery(TDM& dm, SessionValues& session);

    PictureView* ImageEnDBVect1;
    QToolButton* btn1;
    QToolButton* btn2;
    QToolButton* btn3;
    QToolButton* btn4;
    QToolButton* btn5;
    QToolButton* btn6;
    QToolButton* btn7;
    QTimer* Timer1;

    // Opens the gallery, stopped, on the list's first row; returns when it closes. For a list with rows.
    void open() override;
    void LoadImageGallery();
    void Timer1Timer();
    void btn1Click();
    void btn2Click();
    void btn3Click();
    void btn4Click();
    void btn5Click();
    void btn6Click();
    void btn7Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildButtons();
    void placeButtons();
    ListedPicture currentSlide();
    void prepareNextSlideLater();
    void prepareNextSlide();

    TDM& dm_;
    SessionValues& session_;
    std::optional<ListedPicture> nextSlide_;  // the next row's slide, while the slideshow runs
};

}  // namespace morvalen
