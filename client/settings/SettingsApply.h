#pragma once

class frmQVSettings;

// Copies the options window's controls into QVSettings (and QVMain's upgrade prompt state), in
// the order of the registry table. The automatic-status timeout values only with
// blnIncludeTimeout (the load copies them, the save does not). Throws QVError when a box that
// must hold a whole number does not; the fields after it are then left as they were.
void ApplySettings(frmQVSettings& f, bool blnIncludeTimeout);
