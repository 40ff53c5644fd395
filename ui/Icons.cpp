/*
 * Turns a command into a QIcon by painting its SVG resource at several sizes. drawingOf chooses
 * the file and tells whether the picture has a direction, commandIcon opens that file, and render
 * paints it once for each size, flipped where a right-to-left row needs it. Nothing is cached, so
 * each call parses and paints again, and pixmaps need the QGuiApplication to exist first.
 */
#include "ui/Icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

// The resources live in a static library, so nothing would pull them in by itself. Outside the
// namespace, since the macro declares the resource's functions where it stands.
static void registerIconResources() {
    // The argument must be the base name of the .qrc file, since the macro forms a function name
    // from it.
    Q_INIT_RESOURCE(icons);
}

namespace morvalen {

namespace {

struct IconDrawing {
    // Without folder or extension: "back" becomes ":/icons/back.svg" in commandIcon.
    const char* file;
    bool pointsSomewhere;
};

// The drawings point as a left-to-right reader expects.
IconDrawing drawingOf(CommandIcon command) {
    // There is no default case, so a compiler that checks enum switches can warn about a command
    // without a drawing.
    switch (command) {
        case CommandIcon::About:
            return {"about", false};
        case CommandIcon::Back:
            return {"back", true};
        case CommandIcon::Browse:
            return {"browse", false};
        case CommandIcon::Cancel:
            return {"cancel", false};
        case CommandIcon::Clear:
            return {"clear", false};
        case CommandIcon::Compare:
            return {"compare", false};
        case CommandIcon::Confirm:
            return {"confirm", false};
        case CommandIcon::Delete:
            return {"delete", false};
        case CommandIcon::EditCustomer:
            return {"customer-edit", false};
        case CommandIcon::EditPicture:
            return {"picture-edit", false};
        case CommandIcon::Enter:
            return {"enter", true};
        case CommandIcon::Exit:
            return {"exit", true};
        case CommandIcon::First:
            return {"first", true};
        case CommandIcon::Last:
            return {"last", true};
        case CommandIcon::Log:
            return {"log", false};
        case CommandIcon::MergeCustomers:
            return {"merge-customers", false};
        case CommandIcon::NewCustomer:
            return {"customer-new", false};
        case CommandIcon::NewPicture:
            return {"picture-new", false};
        case CommandIcon::Next:
            return {"next", true};
        case CommandIcon::Password:
            return {"password", false};
        case CommandIcon::Pictures:
            return {"pictures", false};
        case CommandIcon::Play:
            return {"play", false};
        case CommandIcon::Previous:
            return {"previous", true};
        case CommandIcon::Print:
            return {"print", false};
        case CommandIcon::RecycleBin:
            return {"recycle-bin", false};
        case CommandIcon::Restore:
            return {"restore", false};
        case CommandIcon::Save:
            return {"save", false};
        case CommandIcon::Slideshow:
            return {"slideshow", false};
        case CommandIcon::Stop:
            return {"stop", false};
        case CommandIcon::Swap:
            return {"swap", false};
        case CommandIcon::WholePicture:
            return {"whole-picture", false};
        case CommandIcon::ZoomIn:
            return {"zoom-in", false};
        case CommandIcon::ZoomOut:
            return {"zoom-out", false};
    }
    // Getting here is undefined behaviour, so a command added to the enumeration needs its own
    // case above.
    Q_UNREACHABLE();
}

// Sizes the buttons ask for, also at twice the pixel density.
constexpr int kSides[] = {16, 24, 32, 48, 64};

QPixmap render(QSvgRenderer& drawing, int side, bool mirrored) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, which would show wherever the drawing leaves the
    // background free.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.render(&painter, QRectF(0, 0, side, side));
    // Ends the painting before the image is read for the pixmap.
    painter.end();
    // Flips left and right only; top and bottom stay.
    return QPixmap::fromImage(mirrored ? image.mirrored(true, false) : image);
}

}  // namespace

QIcon commandIcon(CommandIcon command, Qt::LayoutDirection direction) {
    // A static local is initialised once, on the first call, so the resources are registered
    // before any path below is opened; the comma expression gives the void call a value to store.
    static const bool registered = (registerIconResources(), true);
    Q_UNUSED(registered);
    const IconDrawing drawing = drawingOf(command);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(drawing.file)));
    const bool mirrored = drawing.pointsSomewhere && direction == Qt::RightToLeft;
    QIcon icon;
    // With several sizes QIcon can pick a sharp one: a 24-pixel icon at twice the density finds
    // the 48-pixel pixmap.
    for (const int side : kSides)
        icon.addPixmap(render(renderer, side, mirrored));
    return icon;
}

// The direction is read at the call, so an icon made earlier does not turn when the application's
// direction changes.
QIcon commandIcon(CommandIcon command) {
    return commandIcon(command, QGuiApplication::layoutDirection());
}

}  // namespace morvalen
