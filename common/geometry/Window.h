// Axis-aligned pixel rectangle: first column and row, width and height.
#pragma once

namespace tavrimond {

// Members start at T{}, zero for arithmetic types; equality is exact field by field. The virtual
// destructor makes every window carry a vtable pointer.
template <typename T>
class Window {
public:
    Window() = default;
    Window(T x, T y, T width, T height) : x(x), y(y), width(width), height(height) {}
    Window(const Window&) = default;
    Window& operator=(const Window&) = default;
    virtual ~Window() = default;

    T getX() const { return x; }
    T getY() const { return y; }
    T getWidth() const { return width; }
    T getHeight() const { return height; }

    bool operator==(const Window& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }

private:
    T x{};
    T y{};
    T width{};
    T height{};
};

} // namespace tavrimond
