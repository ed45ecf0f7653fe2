#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of a run. A new option is a member here and two
// lines in CommandLine.cpp: its declaration and the reading of its value.
struct CommandLineOptions
{
    // Seconds of the self-playing measuring mode; 0 plays normally.
    double measureSeconds = 0.0;
    // The device asked for: "auto", "gl" or "raster"; empty when not given.
    QString renderer;
    // A replay file to play in the window, or to check without one.
    QString replayFile;
    QString verifyFile;
    // Network play: host (on hostPort, empty for the default) or join
    // (joinTarget: the host's invite, or its code alone through broker).
    bool host = false;
    QString hostPort;
    QString joinTarget;
    QString broker;
    // A Random level's code (checked) to play first; empty for none.
    QString levelCode;
    // Run as the child that looks at the machine's OpenGL, nothing else.
    bool probeOpenGl = false;
};

// Either the options to run with, or a text to print and an exit code.
struct CommandLineResult
{
    bool run = true;
    int exitCode = 0;
    QString output; // for standard output (help, version)
    QString error;  // for standard error (bad arguments)
    CommandLineOptions options;
};

// arguments: the program name first, as QCoreApplication::arguments() has them.
// Needs no application object, so it runs before any display is opened.
CommandLineResult ParseCommandLine(const QStringList& arguments);
