// Found before Qt's own QtWidgets folder when kestrel_core compiles (src/CMakeLists.txt). Every Qt
// Widgets header includes this one, so a widget include stops here whatever its spelling.
#error "kestrel_core has no Qt Widgets: window code belongs in platform/widgets/ or forms/ (not model/)"
