# Shared by ./run and ./test: the Debian packages the engine, its tests and benchmarks need,
# installed when something is missing.
ORX_PACKAGES="cmake g++ make pkg-config libsdl2-dev libglew-dev libtinyxml2-dev libimgui-dev libopencv-dev
libopenal-dev libsndfile1-dev libstb-dev googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
libgl1-mesa-dri mesa-utils libglm-dev libbullet-dev fonts-noto-cjk fonts-crosextra-carlito"

orx_install_packages() {
  local missing=()
  for package in $ORX_PACKAGES; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "Missing Debian packages. Install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    return 1
  fi
}

orx_build() {
  local folder=$1; shift
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$folder" -j"$(nproc)"
}

# The sample game's script module (Scripts/ beside game/), built into Scripts/x64/Release/.
orx_build_scripts() {
  cmake -S Scripts -B Scripts/build -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build Scripts/build -j"$(nproc)"
}

# Content that is made, not stored: the editor's two fonts come from Debian's font packages.
orx_prepare_game() {
  local fonts=game/Resources/fonts
  for folder in Archetype LevelData Models Scenes Shaders Skybox Sounds Textures fonts SkeletalModel Animation \
                Deformation OptimizeDeformation Video SavedData; do
    mkdir -p "game/Resources/$folder"
  done
  [ -f "$fonts/NotoSansCJKjp-Medium.otf" ] || cp /usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc "$fonts/NotoSansCJKjp-Medium.otf" 2>/dev/null || true
  [ -f "$fonts/calibri.ttf" ] || cp /usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf "$fonts/calibri.ttf" 2>/dev/null || true
}
