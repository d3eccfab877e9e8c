# cmake -DSOURCE=<template> -DDEST=<file> -P install_settings.cmake
# Writes the settings file once; an existing one belongs to the user.
if(NOT EXISTS "${DEST}")
    file(COPY_FILE "${SOURCE}" "${DEST}")
    file(CHMOD "${DEST}" PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
