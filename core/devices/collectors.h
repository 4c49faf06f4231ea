// Family collectors: each fetches one piece of a device's state into one
// result list, either one family table (its count or mask scalar, then one
// line per row) or one group of scalars (one request, one value per line).
// Every collector clears its list first and returns true only when every
// request it made succeeded; after a failure the list keeps what was read.
#pragma once

#include <QString>
#include <QStringList>

// Direct-modulation transmitter (kind 6); counts read without a ping.
bool CollectOtdModules(const QString& community, const QString& host, QStringList& result);
// Platform modules: each line the module line + "," + the row's power set value.
bool CollectOtdPlatformModules(const QString& community, const QString& host, QStringList& result);
bool CollectOtdFans(const QString& community, const QString& host, QStringList& result);
bool CollectOtdDCPower(const QString& community, const QString& host, QStringList& result);
// External-modulation transmitter (kind 7).
bool CollectOtxModules(const QString& community, const QString& host, QStringList& result);
bool CollectOtxFans(const QString& community, const QString& host, QStringList& result);
bool CollectOtxDCPower(const QString& community, const QString& host, QStringList& result);
// Upstream receiver platform (kind 8).
bool CollectUporModules(const QString& community, const QString& host, QStringList& result);
bool CollectUporDCPower(const QString& community, const QString& host, QStringList& result);
// Downstream receiver (kind 9).
bool CollectDorInputs(const QString& community, const QString& host, QStringList& result);
bool CollectDorOutputs(const QString& community, const QString& host, QStringList& result);
bool CollectDorReturns(const QString& community, const QString& host, QStringList& result);
// A model containing "9924" reports no supplies but has one.
bool CollectDorDCPower(const QString& community, const QString& host, QStringList& result);
// Optical amplifier (kind 11).
bool CollectOaPumps(const QString& community, const QString& host, QStringList& result);
bool CollectOaDCPower(const QString& community, const QString& host, QStringList& result);
bool CollectOaScalars(const QString& community, const QString& host, QStringList& result);
bool CollectOaExtra(const QString& community, const QString& host, QStringList& result);
// Optical node (kind 10).
bool CollectFnReturnLasers(const QString& community, const QString& host, QStringList& result);
bool CollectFnOpticalReceivers(const QString& community, const QString& host, QStringList& result);
bool CollectFnRFActive(const QString& community, const QString& host, QStringList& result);
bool CollectFnRFPorts(const QString& community, const QString& host, QStringList& result);
bool CollectFnABSwitches(const QString& community, const QString& host, QStringList& result);
bool CollectFnDCPower(const QString& community, const QString& host, QStringList& result);
bool CollectFnScalars(const QString& community, const QString& host, QStringList& result);
// Bidirectional amplifier (kind 12).
bool CollectAddRFPorts(const QString& community, const QString& host, QStringList& result);
bool CollectAddDCPower(const QString& community, const QString& host, QStringList& result);
bool CollectAddScalars(const QString& community, const QString& host, QStringList& result);
bool CollectAddRFSettings(const QString& community, const QString& host, QStringList& result);
// Optical channel switch (kind 20).
bool CollectOcInputs(const QString& community, const QString& host, QStringList& result);
bool CollectOcOutputs(const QString& community, const QString& host, QStringList& result);
bool CollectOcSwitches(const QString& community, const QString& host, QStringList& result);
bool CollectOcDCPower(const QString& community, const QString& host, QStringList& result);
bool CollectOcScalars(const QString& community, const QString& host, QStringList& result);
// Optical switch (kind 15) and RF switch (kind 16): ten values each.
bool CollectOpticalSwitch(const QString& community, const QString& host, QStringList& result);
bool CollectRFSwitch(const QString& community, const QString& host, QStringList& result);
// Kind -2: thirty status values and eight remote-control settings.
bool CollectVandrelStatus(const QString& community, const QString& host, QStringList& result);
bool CollectVandrelControls(const QString& community, const QString& host, QStringList& result);

// One GetRequest of every OID of group (Null values, in order; an OID may
// stand twice); the reply's values appended one per line.
bool CollectScalarGroup(const QStringList& group, const QString& community, const QString& host,
                        QStringList& result);
