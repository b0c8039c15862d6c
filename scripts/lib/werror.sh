# Sourced by the scripts that configure a tree. CI sets QUADRIVUE_WERROR=1
# (.ci/run); its trees are then configured with every compiler warning an
# error, and every other tree without (the option is always given, so a
# tree once configured by CI does not keep it).

# Prints the CMake option for the environment's choice.
werror_option() {
  if [[ -n "${QUADRIVUE_WERROR:-}" && "$QUADRIVUE_WERROR" != 0 ]]; then
    echo "-DQUADRIVUE_WERROR=ON"
  else
    echo "-DQUADRIVUE_WERROR=OFF"
  fi
}
