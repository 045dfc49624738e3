# Which folder may include which: the layers of the house, kept by the test IncludeDirections
# (cmake/CheckIncludeDirections.cmake). This table is the one place that draws them.
#
# Each line names a folder, then the folders directly beneath it. A folder may include its own
# headers, those of the folders beneath it and, in turn, everything those may include; nothing
# beside it and nothing above it. A folder owns its sub-folders unless they have a line of their
# own (common/geometry belongs to common; common/gui is a layer of its own).
#
# The window's rooms run down in one chain, top to bottom:
#   tavrimond/             entry and commands
#   gui/window/            main window and its wiring, and the screens that create their own
#                          actions (the simulation render view with its tool bar of verbs)
#   gui/mediators/         plain QObjects that connect lists, previews and toggles
#   actions/               the window's verbs and the workers their jobs run
#   gui/forms/             panels and dialogs, and the simulation hub that actions, mediators and
#                          the render view all reach downwards
#   gui/tools/             overlay tools, with the toggles they create for themselves
#   gui/previews/          image widget, plugin host and previews
#   gui/imagelist/         list model, thumbnails, list views and the list panel
#   gui/widgets/           small generic widgets and the preview-pair choice lists and previews share
#   gui/themes/            the light and dark looks, which the window sets and the options form offers
#   gui/session/           the running instance's temporary folder, made by the start-up, used by jobs
# Below the rooms lie the engines, then the project document, then the common helpers.
set(TAVRIMOND_INCLUDE_DIRECTIONS
    "tavrimond               : tavrimond/gui/window"
    "tavrimond/gui/window    : tavrimond/gui/mediators"
    "tavrimond/gui/mediators : tavrimond/actions"
    "tavrimond/actions       : tavrimond/gui/forms"
    "tavrimond/gui/forms     : tavrimond/gui/tools"
    "tavrimond/gui/tools     : tavrimond/gui/previews"
    "tavrimond/gui/previews  : tavrimond/gui/imagelist"
    "tavrimond/gui/imagelist : tavrimond/gui/widgets"
    "tavrimond/gui/widgets   : tavrimond/gui/themes tavrimond/gui/session"
    "tavrimond/gui/themes    : interlacer depth renderer video common/gui"
    "tavrimond/gui/session   : interlacer depth renderer video common/gui"
    "interlacer              : data"
    "depth                   : data"
    "renderer                : renderer/pathtracer data"
    "renderer/pathtracer     : common"
    "video                   : data"
    "data                    : common"
    "common/gui              : common"
    "common                  :"
)

# Folders whose sub-folders are rooms: each of those needs a line above, so that a new room is
# placed on purpose rather than inheriting the rights of the entry folder.
set(TAVRIMOND_ROOM_PARENTS tavrimond tavrimond/gui)
