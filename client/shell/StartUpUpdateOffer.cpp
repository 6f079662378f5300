#include "StartUpUpdateOffer.h"

// The update window is wired in here once it exists.
void OfferUpdateAtStartUp() {}
