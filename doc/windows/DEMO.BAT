@echo off
rem DEMO.BAT: a local session from the files in this folder, in this console window.
rem DOOR.SYS names COM0:, so there is no caller line: you are the sysop and the caller.
setlocal
cd /d "%~dp0"
set TOLVEK=..\WIN32\TOLVEK.EXE
if /i "%PROCESSOR_ARCHITECTURE%"=="AMD64" set TOLVEK=..\WIN64\TOLVEK.EXE
if /i "%PROCESSOR_ARCHITEW6432%"=="AMD64" set TOLVEK=..\WIN64\TOLVEK.EXE
set TOLVEK_COM1=
set TOLVEK_CONSOLE=tty
"%TOLVEK%" TOLVEK.CNF
if errorlevel 157 goto door
if errorlevel 1 goto failed
echo Tolvek ended with errorlevel 0: back to the BBS
goto end
:door
echo Tolvek ended with errorlevel 157: on to the door
goto end
:failed
echo Tolvek ended with errorlevel 1: a start-up error
:end
endlocal
