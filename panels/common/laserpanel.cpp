/*
 * Builds the shared top of the transmitter panels: a picture band, then a module group whose grid
 * gets the laser rows, with their five edits kept in public fields.
 */
#include "panels/common/laserpanel.h"

#include "panels/common/panelwidgets.h"

namespace panels {

TLaserPanel::TLaserPanel(QWidget* owner, QString pollTag, int jobStep, const char* moduleName,
                         const QString& title)
    : TDevicePanel(owner, std::move(pollTag), jobStep)
{
    QFrame* panel3 = Band(this, "Panel3", 121, true);
    Image1 = PictureLabel(panel3);

    QFrame* panel1 = Band(this, "Panel1", 136);
    TUGroupBox* module = Group(panel1, moduleName, title);
    panel1->layout()->addWidget(module);
    LaserGrid = GridOf(module);
    const TLaserRows laser = AddLaserRows(LaserGrid);
    m_inlevel = laser.Input;
    m_optcurrent = laser.Current;
    m_optpower = laser.Power;
    m_opt_temp = laser.Temperature;
    // Pairs is not set here, so it stays empty in this constructor.
    m_tec = laser.Tec;
}

} // namespace panels
