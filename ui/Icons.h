#pragma once

#include <QIcon>

namespace morvalen {

// The pictures on the command buttons, one drawing per command.
enum class CommandIcon {
    About,
    Back,
    Browse,
    Cancel,
    Clear,
    Compare,
    Confirm,
    Delete,
    EditCustomer,
    EditPicture,
    Enter,
    Exit,
    First,
    Last,
    Log,
    MergeCustomers,
    NewCustomer,
    NewPicture,
    Next,
    Password,
    Pictures,
    Play,
    Previous,
    Print,
    RecycleBin,
    Restore,
    Save,
    Slideshow,
    Stop,
    Swap,
    WholePicture,
    ZoomIn,
    ZoomOut,
};

// The command's icon for a row of buttons laid out in the given direction: right to left, the icons that
// point somewhere (back, enter, exit, first, previous, next, last) point the other way.
QIcon commandIcon(CommandIcon command, Qt::LayoutDirection direction);
// The same, for a row laid out in the application's direction.
QIcon commandIcon(CommandIcon command);

}  // namespace morvalen
