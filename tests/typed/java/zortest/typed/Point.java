package zortest.typed;

// A class of the fixture's own, named by a tag in the typed tests.
public class Point {
  public int x;
  public int y;

  public Point(int x, int y) {
    this.x = x;
    this.y = y;
  }

  public Point translate(int dx, int dy) { return new Point(x + dx, y + dy); }

  // A nested class, named with '$'.
  public static class Polar {
    public static double radius(double x, double y) { return Math.sqrt(x * x + y * y); }
  }
}
