// The pauses and time-outs of the modem exchanges, in milliseconds. The
// station uses the defaults; tests scale them down to run quickly.
#pragma once

struct TModemTimings
{
    int InitPause = 500; // before each initialisation attempt
    int ShortPause = 5;  // after "AT", the line settings and AT+CNMI
    int CnmiPause = 500; // before AT+CNMI
    int InitAttempts = 3;
    int CommandPause = 500;     // before every other command exchange
    int ResultWait = 2000;      // last-two-bytes result, from writing the command
    int ListSilence = 2000;     // AT+CMGL: silence that ends the wait
    int ReadSilence = 1000;     // AT+CMGR: silence that ends the wait
    int EmptyReadPause = 5;     // after an empty read while listing or reading
    int PromptWait = 5000;      // prompt after AT+CMGS
    int SendResultWait = 30000; // result after the PDU
    int IncomingWait = 2000;    // end of a new-message indication

    // Every pause and time-out multiplied by factor (at least 1 ms each).
    TModemTimings Scaled(double factor) const
    {
        TModemTimings t = *this;
        for (int* v : {&t.InitPause, &t.ShortPause, &t.CnmiPause, &t.CommandPause, &t.ResultWait,
                       &t.ListSilence, &t.ReadSilence, &t.EmptyReadPause, &t.PromptWait,
                       &t.SendResultWait, &t.IncomingWait}) {
            const int scaled = int(*v * factor);
            *v = scaled < 1 ? 1 : scaled;
        }
        return t;
    }
};
