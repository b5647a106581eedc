# The sources of the library core, the controls and the instrument objects
# (no Qt); the ThreadSanitizer build (tests/TSControls/threads) takes the
# same list.
set(TSCONTROLS_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/core/ControlSurface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ControlWindowList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ControlsApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ControlsAppProbeData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/HelpService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/Locks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/PictureWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/ProbeData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/PropertyDialogRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/UpdateDispatcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/core/VisualControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ChartWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ControlTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/GaugeCreation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/Gauges.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ImageControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/InstrumentControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/Plotter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/ScrollingChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/TextControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/TogglingTextButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls/UpdateRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instruments/Instrument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instruments/InstrumentFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instruments/InstrumentKinds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instruments/InstrumentObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instruments/PlotModel.cpp)
set(TSCONTROLS_CORE_INCLUDE_DIRS
  ${CMAKE_CURRENT_LIST_DIR}/core/include
  ${CMAKE_CURRENT_LIST_DIR}/core
  ${CMAKE_CURRENT_LIST_DIR}/controls
  ${CMAKE_CURRENT_LIST_DIR}/instruments)
