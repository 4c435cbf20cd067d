# Shared by ./run and ./test: the Debian packages the engine, its tests and benchmarks need,
# installed when something is missing.
ORX_PACKAGES="cmake g++ make pkg-config libsdl2-dev libglew-dev libtinyxml2-dev libimgui-dev libavformat-dev
libavcodec-dev libavutil-dev libswscale-dev libopenal-dev libsndfile1-dev libstb-dev googletest libgtest-dev
libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri mesa-utils libglm-dev libbullet-dev libode-dev
fonts-noto-cjk fonts-crosextra-carlito"

# orx_install_packages [EXTRA...]: the packages above and any extra ones a tool needs.
orx_install_packages() {
  local missing=()
  for package in $ORX_PACKAGES "$@"; do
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

# ORX_JOBS limits the parallel build and test jobs (default: one per processor).
orx_jobs() {
  echo "${ORX_JOBS:-$(nproc)}"
}

orx_build() {
  local folder=$1; shift
  cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$folder" -j"$(orx_jobs)"
}

# The sample game's script module (Scripts/ beside game/), built into Scripts/x64/Release/.
orx_build_scripts() {
  cmake -S Scripts -B Scripts/build -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    cmake --build Scripts/build -j"$(orx_jobs)"
}

# Content that is made, not stored: the editor's two fonts come from Debian's font packages.
orx_prepare_game() {
  local fonts=game/Resources/fonts
  for folder in Archetype LevelData Models Scenes Shaders Skybox Sounds Textures fonts SkeletalModel Animation \
                Deformation OptimizeDeformation Video SavedData; do
    mkdir -p "game/Resources/$folder"
  done
  [ -f "$fonts/NotoSansCJKjp-Medium.otf" ] || cp /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$fonts/NotoSansCJKjp-Medium.otf" 2>/dev/null || true
  [ -f "$fonts/calibri.ttf" ] || cp /usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf "$fonts/calibri.ttf" 2>/dev/null || true
  orx_make_content
}

# orx_make_asset TOOL OUTPUT ARGUMENTS...: runs the asset tool when OUTPUT is missing.
orx_make_asset() {
  local tool=$1 output=$2; shift 2
  [ -e "$output" ] || "$tool" "$@" >/dev/null
}

# The sample game's generated content, written by the asset tool (default build/bin/orx-assets)
# into game/Resources/ when it is missing: textures, meshes, the sky box, the loading video, the
# sprite sheet with its two tables, the title font, sounds and the sound bank. game/.gitignore
# lists them.
orx_make_content() {
  local tool=${1:-build/bin/orx-assets}
  local resources=game/Resources
  if [ ! -x "$tool" ]; then
    echo "orx_make_content: $tool is not built; the sample content is not made."
    return 0
  fi
  local textures=$resources/Textures
  local sounds=$resources/Sounds
  mkdir -p "$textures" "$resources/Models" "$resources/Skybox" "$resources/Video" "$resources/fonts" "$sounds"
  # The title font is baked from the editor's body font, or Debian's copy of it before set-up.
  local title_ttf=$resources/fonts/calibri.ttf
  [ -f "$title_ttf" ] || title_ttf=/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf
  orx_make_asset "$tool" "$textures/White.dds" dds solid 255 255 255 255 8 8 "$textures/White.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/White.tga" tga solid 255 255 255 255 8 8 "$textures/White.tga" raw 32 &&
    orx_make_asset "$tool" "$textures/clothDiffuse.dds" dds checker 170 60 50 130 40 35 128 128 16 "$textures/clothDiffuse.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/clothSpecular.dds" dds solid 90 90 90 255 64 64 "$textures/clothSpecular.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/clothGloss.dds" dds solid 60 60 60 255 64 64 "$textures/clothGloss.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/crate.dds" dds crate 176 128 72 104 68 36 128 128 "$textures/crate.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/checker.dds" dds checker 200 200 200 90 90 90 128 128 8 "$textures/checker.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/metalAlbedo.dds" dds solid 180 185 195 255 64 64 "$textures/metalAlbedo.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/metalMetallic.dds" dds solid 230 230 230 255 64 64 "$textures/metalMetallic.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/metalRoughness.dds" dds checker 110 110 110 70 70 70 64 64 4 "$textures/metalRoughness.dds" dxt1 &&
    orx_make_asset "$tool" "$textures/spark.dds" glow 255 190 90 64 "$textures/spark.dds" &&
    orx_make_asset "$tool" "$resources/Models/sphere.modl" mesh sphere "$resources/Models/sphere.modl" &&
    orx_make_asset "$tool" "$resources/Skybox/Sky/top.dds" skybox Sky "$resources/Skybox" 110 160 225 &&
    orx_make_asset "$tool" "$resources/Video/PlaneLoading.mp4" video 320 180 30 4 30 60 160 230 120 40 "$resources/Video/PlaneLoading.mp4" &&
    orx_make_asset "$tool" "$textures/sprites.dds" spritesheet 4 2 64 "$textures/sprites.dds" numbered &&
    { [ -s "$resources/animation2d.dat" ] || "$tool" sprite-tables "$resources" sprites 4 2 count 0 1 2 3 4 5 6 7 >/dev/null; } &&
    orx_make_asset "$tool" "$resources/fonts/Title.font" font "$title_ttf" 48 "$resources/fonts/Title.font" &&
    orx_make_asset "$tool" "$sounds/Tone.ogg" sound tone 1 440 "$sounds/Tone.ogg" &&
    orx_make_asset "$tool" "$sounds/Chirp.ogg" sound chirp 1.5 300 1200 "$sounds/Chirp.ogg" &&
    orx_make_asset "$tool" "$sounds/Noise.ogg" sound noise 0.5 "$sounds/Noise.ogg" &&
    orx_make_asset "$tool" "$sounds/Button.ogg" sound tone 0.15 880 "$sounds/Button.ogg" &&
    orx_make_asset "$tool" "$sounds/Master Bank.bank" bank "$sounds/Master Bank.bank" "event:/UI/Button=Button.ogg" \
      "event:/Ambience/Hum=Tone.ogg,loop,volume=0.8,fadeout=1,param=Intensity:0:1:0.5" "event:/SFX/Whoosh=Noise.ogg" &&
    orx_make_asset "$tool" "$textures/figureDiffuse.dds" dds solid 70 130 200 255 16 16 "$textures/figureDiffuse.dds" dxt1 &&
    orx_make_asset "$tool" "$resources/SkeletalModel/Figure.smodl" skeletal figure "$resources/SkeletalModel" "$resources/Animation" &&
    mkdir -p "$resources/Deformation" "$resources/OptimizeDeformation" "$resources/Scenes" &&
    orx_make_asset "$tool" "$resources/Deformation/cube_Pulse.deformation" deformation pulse 40 "$resources/Deformation/cube_Pulse.deformation" &&
    orx_make_asset "$tool" "$resources/OptimizeDeformation/Figure_Swell.optdeformation" optdeformation figure 40 "$resources/OptimizeDeformation/Figure_Swell.optdeformation" &&
    orx_make_asset "$tool" "$resources/Scenes/TwoObjects.scene" scene two-objects "$resources/Scenes/TwoObjects.scene" ||
    { echo "orx_make_content: the asset tool failed; see its message above."; return 1; }
}
