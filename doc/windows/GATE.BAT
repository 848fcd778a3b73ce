@echo off
rem GATE.BAT DROP [telnet or raw]: the Tolvek gate in front of a door, for one call.
rem
rem DROP is the call's DOOR32.SYS, or the folder the BBS wrote it to. The second word says
rem what the socket on line 2 of DOOR32.SYS carries:
rem   telnet  the caller's own telnet connection (Mystic, WWIV): the default
rem   raw     plain bytes (Synchronet, which speaks telnet to the caller itself)
rem
rem Tolvek reads TOLVEK.CNF in this batch file's folder. Its line 1, D:, is the folder of
rem DOOR32.SYS: Tolvek writes the DOOR.SYS it reads beside it. Then the errorlevel, 157
rem first, since "if errorlevel N" holds for N and every level above it:
rem   157  the caller passed: the door runs
rem   1    a start-up error: its reasons go to GATE.LOG in this folder
rem   0    back to the BBS (refused, out of time, idle, sent back, or hung up)
rem Put your door's command at :door below.
setlocal
set GATE=%~dp0
set TOLVEK=%GATE%WIN32\TOLVEK.EXE
if /i "%PROCESSOR_ARCHITECTURE%"=="AMD64" set TOLVEK=%GATE%WIN64\TOLVEK.EXE
if /i "%PROCESSOR_ARCHITEW6432%"=="AMD64" set TOLVEK=%GATE%WIN64\TOLVEK.EXE

if "%~1"=="" goto usage
if exist "%~1\DOOR32.SYS" (
    set DROPDIR=%~f1
    set DOOR32=%~f1\DOOR32.SYS
) else (
    set DROPDIR=%~dp1
    set DOOR32=%~f1
)
if not exist "%DOOR32%" goto nodrop
rem A folder without its last backslash, but a drive's root keeps it.
if not "%DROPDIR:~3%"=="" if "%DROPDIR:~-1%"=="\" set DROPDIR=%DROPDIR:~0,-1%

set LINE=telnet
if /i "%~2"=="raw" set LINE=raw
if /i "%~2"=="telnet" set LINE=telnet
if "%LINE%"=="telnet" (set TOLVEK_COM1=door32:%DOOR32%,telnet) else (set TOLVEK_COM1=door32:%DOOR32%)
set TOLVEK_DRIVE_D=%DROPDIR%

cd /d "%GATE%"
"%TOLVEK%" TOLVEK.CNF 2>"%DROPDIR%\TOLVEK.ERR"
if errorlevel 157 goto door
if errorlevel 1 goto failed
goto end

:door
rem Your door's command line, with the call's drop files in %DROPDIR%; for example:
rem C:\DOORS\GAME\GAME.EXE -D "%DOOR32%"
echo Tolvek let the caller on: put the door's command at :door in GATE.BAT
goto end

:failed
>>"%GATE%GATE.LOG" echo %DATE% %TIME% %DOOR32%: start-up error
type "%DROPDIR%\TOLVEK.ERR" >>"%GATE%GATE.LOG"
goto end

:nodrop
>>"%GATE%GATE.LOG" echo GATE.BAT: %~1 is no DOOR32.SYS, nor a folder that holds one
goto end

:usage
echo usage: GATE.BAT DROP [telnet or raw]
echo DROP is the call's DOOR32.SYS or its folder; see README-WINDOWS.TXT.

:end
endlocal
