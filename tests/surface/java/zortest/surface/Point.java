package zortest.surface;

public class Point {
    public int x;
    public int y;
}
