#pragma once

// Start-up's offer of a newer version, once the version check has answered.
void OfferUpdateAtStartUp();
