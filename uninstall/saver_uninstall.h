/* The uninstall of a screen saver that our installer installed, for its engine to call when it
 * is started with "/u" (the command the installer registers). C linkage and plain types, so
 * that an engine in any language that links a static i686 library can call it; the library
 * needs nothing but the system DLLs of every Windows (kernel32, user32, advapi32, shell32).
 *
 *     int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
 *         if (is "/u" in commandLine)
 *             return nrvUninstallSaver("My Saver", NULL, commandLine);
 *         ...
 *     }
 */
#ifndef NRV_SAVER_UNINSTALL_H
#define NRV_SAVER_UNINSTALL_H

#ifdef __cplusplus
extern "C" {
#endif

#ifdef _WIN32
#define NRV_UNINSTALL_CALL __cdecl
#else
#define NRV_UNINSTALL_CALL /* the header's codes are read by the portable rules too */
#endif

/* The results, which the engine returns as its exit code: the system's own numbers for these
 * outcomes (ERROR_INVALID_PARAMETER, ERROR_INSTALL_USEREXIT, ERROR_INSTALL_FAILURE,
 * ERROR_UNKNOWN_PRODUCT, ERROR_SUCCESS_REBOOT_REQUIRED), so that a program that runs the
 * uninstall command reads them as it reads any uninstaller's. */
#define NRV_UNINSTALL_DONE 0               /* everything removed */
#define NRV_UNINSTALL_BAD_CALL 87          /* the saver name is not a plain file name */
#define NRV_UNINSTALL_CANCELLED 1602       /* the user said Cancel: nothing touched */
#define NRV_UNINSTALL_INCOMPLETE 1603      /* something stayed; the report named it */
#define NRV_UNINSTALL_NOT_INSTALLED 1605   /* nothing of the saver was there */
#define NRV_UNINSTALL_RESTART_PENDING 3010 /* removed; the engine's file goes at restart */

/* saverName: the saver name the package was built with (saverName in the manifest), in the
 *   system's ANSI code page. It names the data folder, the engine "<saverName>.scr" in the
 *   system folders and the uninstall entry.
 * enginePath: the engine's own file, or NULL for the running program's (GetModuleFileName).
 * commandLine: the engine's command line after its name, or NULL: "/q" (any case) removes
 *   without asking and without reporting.
 * Asks the user (OK or Cancel), removes the saver's data folder, the engine in the system folder
 * (and the native one under WOW64) and the uninstall entry, hands the running engine's own file
 * to a short-lived helper that deletes it once the engine has ended, reports what could not be
 * removed, and returns one of the codes above. Call it from the engine's main thread, before
 * any window of the engine is made; return its result from WinMain at once. */
int NRV_UNINSTALL_CALL nrvUninstallSaver(const char* saverName, const char* enginePath,
                                         const char* commandLine);

#ifdef __cplusplus
}
#endif

#endif
