// SPDX-License-Identifier: GPL-3.0-or-later
// KernGraf: the German reason of a failed file operation, the same on every system and
// locale (the C library's own texts follow the user's locale).
#include "graphics/KernGraf.h"

#include <cerrno>
#include <cstring>

// Maps an errno value, passed in by the caller, to a fixed German text through one switch, and
// builds a text at run time only for codes without a case. It reads no global state itself, so the
// caller must save errno before another library call overwrites it. The result is UTF-8, as
// ProgramError expects, and must not go through the code page 1252 conversion.
std::string GermanFileReason(int Errno) {
    switch (Errno) {
        // Without this case a failure that left errno at 0 would reach the default and be reported
        // with the library's text for success.
        case 0:
            return "Ursache unbekannt";
        case ENOENT:
            return "Datei oder Verzeichnis nicht gefunden";
        case EACCES:
        case EPERM:
            return "Zugriff verweigert";
        case EROFS:
            return "Das Dateisystem ist schreibgeschützt";
        case ENOSPC:
        case EDQUOT:
            return "Kein Platz mehr auf dem Datenträger";
        case EISDIR:
            return "Das ist ein Verzeichnis";
        case ENOTDIR:
            return "Ein Teil des Pfades ist kein Verzeichnis";
        case EEXIST:
            return "Die Datei ist schon vorhanden";
        case EMFILE:
        case ENFILE:
            return "Zu viele offene Dateien";
        case EIO:
            return "Ein-/Ausgabefehler";
        case ENAMETOOLONG:
            return "Der Dateiname ist zu lang";
        case ELOOP:
            return "Zu viele symbolische Verknüpfungen im Pfad";
        case EFBIG:
            return "Die Datei ist zu groß";
        case EBUSY:
        case ETXTBSY:
            return "Die Datei wird gerade benutzt";
        case EINVAL:
            return "Ungültiger Dateiname oder Zugriff";
        case ENOMEM:
            return "Zu wenig Speicher";
        case ENXIO:
        case ENODEV:
            return "Das Gerät ist nicht vorhanden";
        // EWOULDBLOCK has the same value on Linux, so a separate case for it would not compile.
        case EAGAIN:
            return "Die Datei ist gerade nicht verfügbar";
        case EINTR:
            return "Der Zugriff wurde unterbrochen";
        case ESTALE:
            return "Die Datei auf dem Netzlaufwerk ist nicht mehr gültig";
        // The number still identifies the error whatever language strerror answers in; its text is
        // copied into the result at once, because a later call may overwrite its buffer.
        default:
            return "Fehler Nr. " + std::to_string(Errno) + " (" + std::strerror(Errno) + ")";
    }
}
