// The device's two trap receiver addresses as the poller read them, kept in
// the device's rows of commonAgentTrapTable. Written only when both look
// like addresses (7 to 15 characters) and differ from what this panel last
// wrote or found stored; a database failure is logged, never shown, so a
// broken connection does not raise a box on every poll.
#pragma once

#include <QString>

namespace panels {

class TTrapReceiverStore
{
public:
    // True when the rows now hold the two addresses (written or already so).
    bool Store(int stationId, const QString& first, const QString& second);
    // Statements run so far (tests).
    int Writes() const { return WriteCount; }

private:
    bool Known = false;
    QString Stored1, Stored2;
    int WriteCount = 0;
};

// Whether a text read as a trap receiver address is stored: 7 to 15
// characters once trimmed.
bool StorableTrapAddress(const QString& address);

} // namespace panels
