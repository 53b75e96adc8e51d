#pragma once
// The member roster: the SQLite member database "ZORVAData_DB.sql" in the data folder, built from
// the club's member data file "ZORVA.dat", and the look-ups of a member by call.
//
// Table ZORVAData_DB, one row per stored line of the data file, in file order, no key:
//   Mbr_ZORVA Int      member number (a numeric text is stored as an integer, anything else as text)
//   Mbr_Call  VarChar  callsign, upper case
//   Mbr_Name  VarChar  name as written
//   Mbr_QTH   VarChar  always the empty text
//   Mbr_SPC   VarChar  state/province/country code as written
// Index Mbr_Index on Mbr_ZORVA.
//
// Every reader of the roster goes through G_ZORVAData_DB, which holds no connection while there is
// no member database. The connection is read-only: only a rebuild changes the roster, and a rebuild
// makes the new database beside the old one and swaps it in only when it is complete. A rebuild
// closes and reopens G_ZORVAData_DB, so no reader may keep a QSqlQuery on it beyond its own
// handler.

#include <QList>
#include <QString>

namespace Globals {

// Makes a new, empty member database beside the working one (the working roster stays in use),
// creates its table and index and leaves a transaction open for the fill. False after a reported
// failure, in which case nothing of the new database is left behind. Used by
// LoadMbrDB_From_Dat_File only.
bool Initialize_ZORVAData_DB();

// Rebuilds the member database from the member data file in the data folder. On success the new
// database replaces the old one, G_Max_Mbr_Nr and the main window's member-count label show its
// highest member number, and the result is True. When the data file is missing or unreadable this
// is reported, the old roster stays as it was, and the result is True. False when the new database
// could not be made, filled or put in place (reported); the old roster then stays in use.
bool LoadMbrDB_From_Dat_File();

// Start-up: connects the existing member database, sets G_Max_Mbr_Nr and the member-count label,
// and reminds the user when the database is older than G_Mbr_File_Reminder days. False without a
// message when there is no member database; False after a message when it cannot be read.
bool ConnectToZORVADataDB();

// Looks a call up in the roster: the call with blanks around it removed, then each of its
// "/"-separated parts from left to right (empty parts never match). On the first candidate that
// the roster holds, `number` becomes the member number of its first row; with no match it becomes
// "". Returns the trimmed call in every case. Without a roster `number` is left as it was.
// Candidates are compared with the upper-cased stored calls unchanged: callers pass upper case.
QString GetMemberCall(const QString& call, QString& number);
// The same, and `matchedCall` tells which candidate matched: the whole trimmed call or the part
// of it that the roster holds (e.g. "N0CALL" for "N0CALL/4"); "" when nothing matched or there is
// no roster. Callers fill a portable call's form from the member row of `matchedCall`. A look-up
// that cannot be run counts as no match; `error`, when given, then gets the database's message
// (and is emptied otherwise).
QString GetMemberCall(const QString& call, QString& number, QString& matchedCall,
                      QString* error = nullptr);

// The member number to use for a call: collects the distinct member numbers of the rows whose call
// equals the upper-cased call or, only when that finds none and the call holds "/", any of its
// upper-cased non-empty parts. With `number` given, returns it when it is among those found, else
// ""; with "" given, returns the one number found when exactly one is found, else "". The call is
// not trimmed. "" without a roster.
QString GetZORVAFromCall(const QString& call, const QString& number);

}  // namespace Globals

namespace Roster {

// The highest whole-number member number in the roster (0 when there is none or no roster).
// False when the roster could not be read, with the database's reason in `error`.
bool ReadMaxMbrNr(qint64& maxNr, QString* error = nullptr);

// "##,##0": grouped by thousands in the user's locale, 0 shown as "0".
QString formatMemberCount(qint64 value);

// What a look-up of a member number by call found.
enum class MemberLookup { Found, NotFound, NoRoster, Failed };

// The member number of the first roster row whose call, upper-cased, equals `call` (passed as
// given: callers trim and upper-case it). Found sets `number`; NotFound sets it to ""; NoRoster
// and Failed leave it as it was, Failed with the database's reason in `error`.
MemberLookup LookUpMemberNr(const QString& call, QString& number, QString* error = nullptr);

// A member's row: the member number as text, the call as stored, the name, the QTH and the
// state/province/country code as written.
struct MemberRow {
  QString number, call, name, qth, spc;
};

// The first roster row, in roster order, whose call upper-cased equals `call` (passed as given:
// callers trim and upper-case it). Found sets `row`; the other outcomes leave it as it was,
// Failed with the database's reason in `error`.
MemberLookup FirstMemberByCall(const QString& call, MemberRow& row, QString* error = nullptr);

// Every roster row, in roster order, whose member number equals `number` (bound as text, so
// "0042" finds member 42). Found or NotFound set `rows`; NoRoster and Failed leave it as it was,
// Failed with the database's reason in `error`.
MemberLookup MembersByNumber(const QString& number, QList<MemberRow>& rows,
                             QString* error = nullptr);

// Looks the operator's own call G_My_Callsign (letter case and blanks around it ignored) up in
// the roster and sets G_My_ZORVA_Nr to the member number of its first row, or "" when no row
// matches. An empty own call, no roster, or a look-up that fails leave G_My_ZORVA_Nr as it was.
void RefreshOwnMemberNr();

// Opens `url` in the browser when it is a valid http or https address; otherwise shows a notice.
// True when the address was handed to the browser.
bool OpenWebAddress(const QString& url);

// Opens the call look-up page of `call`: G_QRZ_DB_URL followed by the call, percent-encoded but
// for "/" (so "W1AW/P" stays as typed), through OpenWebAddress. The call is used as given.
bool OpenCallLookup(const QString& call);

}  // namespace Roster
