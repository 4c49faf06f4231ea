// Where the station's boxes open: above every window of the station, the
// windows that stay on top of others (the start-up wizard) included, so a
// modal box never hides behind a window it has made deaf.
#pragma once

class QDialog;
class QWidget;

// The window a box belongs to: the modal window open at the top, else a
// visible window that stays on top, else the active window; none when the
// station shows no window.
QWidget* BoxOwner();

// Makes box, not yet shown, open above every window of the station: a
// window of BoxOwner (so the window manager stacks it over that one), kept
// on top when any station window is, raised and activated once shown.
void PlaceAboveStationWindows(QDialog& box);
