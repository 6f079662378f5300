#pragma once

class frmQVSettings;

// Who copies the controls: the load also copies the automatic-status timeout values, which the
// save does not, and keeps the location and status keys it has just read from the registry
// (the combos may still show an earlier choice).
enum class ApplyStep { Load, Save };

// Copies the options window's controls into QVSettings (and QVMain's upgrade prompt state), in
// the order of the registry table. Throws QVError when a box that must hold a whole number
// does not; the fields after it are then left as they were.
void ApplySettings(frmQVSettings& f, ApplyStep step);
