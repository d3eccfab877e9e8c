#pragma once
// Where the build put what the tests use. The paths are compiled into one
// generated source (build_paths.cpp in the build folder) and nowhere else, so
// every other test source compiles the same in a clone in any folder, and a
// compiler cache serves it to them all.
#include <QString>

namespace hv::test {

QString appDir();            // the built program folder
QString sourceDir();         // the top of the sources
QString pristineDatabase();  // the empty database the build makes
QString settingsTemplate();  // the settings file a program folder starts with
QString testLibraryDir();    // the libraries made for the tests only
QString databaseBuilder();   // the dbbuild tool

}  // namespace hv::test
