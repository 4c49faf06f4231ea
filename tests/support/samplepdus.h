// A received message as a GSM modem stores and lists it, shared by the SMS
// tests: service centre +8613800210500, sender 13812345678, sent 2026-12-14
// 15:20:53, UCS-2 text "设备告警".
#pragma once

#include <QString>

inline const QString kDeliverUcs2 = QStringLiteral("0891683108200105F0"
                                                   "04"
                                                   "0D91683118325476F8"
                                                   "00"
                                                   "08"
                                                   "62214151023523"
                                                   "08"
                                                   "8BBE5907544A8B66");
