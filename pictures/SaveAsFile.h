#pragma once

namespace morvalen {

class FileDialogs;
class PictureView;

// Writes the view's full picture, never its preview, to a file the operator chooses, in the format its
// extension names (JPEG at the view's quality). A picture not decoded yet is waited for, with a busy
// bar and the windows painted. Cancelling writes nothing; a failed save is ignored and leaves any file
// that was at the path whole.
void saveAsFile(PictureView& view, FileDialogs& dialogs);

// Waits until the view shows its full picture, or its decode has failed, with a busy bar and the windows
// painted.
void waitForFullPicture(PictureView& view);

}  // namespace morvalen
