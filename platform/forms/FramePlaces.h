#pragma once

class QGroupBox;

namespace forms
{

// The controls of a captioned frame stand at design places measured from the frame's outer
// corner under a caption of the design's type. Once they are placed, this keeps them under
// the caption the frame draws in its own font and inside its border: all of them move down as
// far as the caption reaches below the highest and right as far as the border reaches past
// the leftmost, one still crossing the right side moves in from it (cut to the frame's width
// where it is wider), and the frame grows downwards to hold the lowest. Hidden controls are
// left where they are. Inner frames come first: their growth moves nothing around them.
void KeepInsideFrame(QGroupBox* frame);

} // namespace forms
